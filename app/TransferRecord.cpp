#include "app/TransferRecord.h"

#include "model/GlobalsTexts.h"

#include <algorithm>

namespace {

constexpr TextPair UnfinishedHeading{"以下操作未完成,请重新操作:", "This did not finish, please do it again:"};

const char* WorkText(TransferWork work)
{
    switch (work) {
    case TransferWork::PresetStore: return UiText({"存储到预置 ", "Storing to preset "});
    case TransferWork::PresetRecall: return UiText({"调用预置 ", "Loading preset "});
    case TransferWork::PresetFileLoad: return UiText({"加载场景文件", "Loading the preset file"});
    case TransferWork::AllPresetsFileLoad: return UiText({"加载整机场景文件", "Loading the all presets file"});
    case TransferWork::AllPresetsFileSave: return UiText({"保存整机场景文件", "Saving the all presets file"});
    case TransferWork::FactoryOutputs: return UiText({"恢复输出出厂数据", "Restoring the outputs' factory data"});
    case TransferWork::DeviceRead:
    case TransferWork::BracketClose: break;
    }
    return "";
}

} // namespace

int CTransferRecord::Begin(TransferWork work, int preset)
{
    m_inFlight.push_back({++m_nLastNumber, work, preset});
    return m_nLastNumber;
}

// A transfer done after the record was taken belongs to nothing in it.
void CTransferRecord::Done(int transfer)
{
    std::erase_if(m_inFlight, [transfer](const CTransfer& t) { return t.m_nNumber == transfer; });
}

bool CTransferRecord::AwaitsDevice() const
{
    return std::any_of(m_inFlight.begin(), m_inFlight.end(),
                       [](const CTransfer& t) { return t.m_work != TransferWork::DeviceRead; });
}

std::string CTransferRecord::TakeUnfinishedText()
{
    std::string text;
    for (const CTransfer& transfer : m_inFlight)
        if (transfer.m_work != TransferWork::DeviceRead && transfer.m_work != TransferWork::BracketClose)
            text += "\n" + Describe(transfer);
    m_inFlight.clear();
    return text.empty() ? text : UiText(UnfinishedHeading) + text;
}

std::string CTransferRecord::Describe(const CTransfer& transfer)
{
    std::string line = WorkText(transfer.m_work);
    if (transfer.m_nPreset != 0)
        line += std::to_string(transfer.m_nPreset);
    return line;
}
