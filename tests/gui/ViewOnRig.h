#pragma once
// The main view of a document on the simulated device's rig, as the program makes it: made into
// the test's own slot, its link attached to the rig (its pings answered or not), whatever the test
// shortens set before the window exists, then created at the form's size and set up. Its start-up
// timer connects. View is CTRN470View or a test's own derivation of it.

#include "app/TRN470Doc.h"
#include "tests/devicesim/SimRig.h"

#include <QRect>

#include <functional>
#include <memory>

template <typename View>
View& StartViewOnRig(std::unique_ptr<View>& slot, CSimRig& rig, CTRN470Doc& document, bool pingAnswers,
                     const std::function<void(View&)>& beforeCreate = {})
{
    slot = std::make_unique<View>(document, rig.m_backend, rig.m_store);
    rig.Attach(slot->Link(), pingAnswers);
    if (beforeCreate)
        beforeCreate(*slot);
    slot->Create(nullptr, 0, QRect(0, 0, 1228, 732), 0);
    slot->OnInitialUpdate();
    return *slot;
}
