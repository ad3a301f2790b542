/*
 * Defines the user-interface globals and puts every one of them back to its start-up value,
 * together with the shared link, source-matrix and channel-slot records.
 */
#include "model/GlobalsUi.h"

#include "model/ChannelSlotSet.h"
#include "model/DataDefine.h"
#include "model/OutputLinks.h"
#include "model/SourceMatrix.h"

#include <algorithm>
#include <iterator>

std::atomic<int> UiChinese{0};

int CurOutChannel = 0;
int CurInputSource = 0;
int AuxChannelMode = 0;
int ChannelLineVisible[12] = {};

int CurrentPage = 0;
int LRLinkActive = 0;
int LRLinkLit = 0;
COutputLinks OutputLinks;

CMsgTarget* TransportViewPtr = nullptr;

void ResetUiState()
{
    UiChinese = 0;
    CurOutChannel = 0;
    CurInputSource = 0;
    AuxChannelMode = 0;
    std::fill(std::begin(ChannelLineVisible), std::end(ChannelLineVisible), 0);
    CurrentPage = 0;
    LRLinkActive = 0;
    LRLinkLit = 0;
    OutputLinks.Reset();
    SourceMatrix.Reset();
    ChannelSlotSet.Reset();
    // The window pointer is cleared last and under DataLock, as the header's rule requires, so a
    // worker or ping thread holding the lock sees either the old window or none.
    std::lock_guard<std::recursive_mutex> guard(DataLock);
    TransportViewPtr = nullptr;
}
