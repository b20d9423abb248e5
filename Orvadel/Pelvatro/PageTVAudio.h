// CPageTVAudio: the tuner's sound check, a question page.
#pragma once

#include "BaseVideoPage.h"
#include "resource.h"

class CPageTVAudio : public CBaseVideoPage {
public:
    enum { IDD = IDD_PAGE_TV_AUDIO };
    explicit CPageTVAudio(CWnd* parent = nullptr);
    BOOL StartTest() override;
};
