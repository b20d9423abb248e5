// CPageSVVideo: the S-video check, a question page.
#pragma once

#include "BaseVideoPage.h"
#include "resource.h"

class CPageSVVideo : public CBaseVideoPage {
public:
    enum { IDD = IDD_PAGE_SV_VIDEO };
    explicit CPageSVVideo(CWnd* parent = nullptr);
    BOOL StartTest() override;
};
