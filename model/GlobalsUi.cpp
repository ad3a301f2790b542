#include "model/GlobalsUi.h"

#include "model/DataDefine.h"
#include "model/OutputLinks.h"

#include <algorithm>
#include <iterator>

int AppMode = 1;
int LinkPickChannel = -1;
int LinkPickGroup = -1;

std::atomic<int> UiChinese{0};

int CurOutChannel = 0;
int CurInputSource = 0;
int ChannelLineVisible[12] = {};

int CurrentPage = 0;
int GainEditBusy = 0;
int LRLinkActive = 0;
int LRLinkLit = 0;
COutputLinks OutputLinks;

CTRN470View* MainViewPtr = nullptr;
CMsgTarget* TransportViewPtr = nullptr;
CKTVCommand* CommandEnginePtr = nullptr;
CDisplayDlg* ProgressDlgPtr = nullptr;

void ResetUiState()
{
    AppMode = 1;
    LinkPickChannel = -1;
    LinkPickGroup = -1;
    UiChinese = 0;
    CurOutChannel = 0;
    CurInputSource = 0;
    std::fill(std::begin(ChannelLineVisible), std::end(ChannelLineVisible), 0);
    CurrentPage = 0;
    GainEditBusy = 0;
    LRLinkActive = 0;
    LRLinkLit = 0;
    OutputLinks.Reset();
    MainViewPtr = nullptr;
    CommandEnginePtr = nullptr;
    ProgressDlgPtr = nullptr;
    std::lock_guard<std::recursive_mutex> guard(DataLock);
    TransportViewPtr = nullptr;
}
