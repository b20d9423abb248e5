// CPageAVVideo: the composite video check, a question page.
#pragma once

#include "BaseVideoPage.h"
#include "resource.h"

class CPageAVVideo : public CBaseVideoPage {
public:
    enum { IDD = IDD_PAGE_AV_VIDEO };
    explicit CPageAVVideo(CWnd* parent = nullptr);
    BOOL StartTest() override;
};
