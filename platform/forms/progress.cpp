#include "dialogs.h"

#include <QCoreApplication>
#include <QEventLoop>

// For now only the events are handled; the dialog comes with the parallel load.
struct TProgress::Native {
};

TProgress::TProgress() : native_(std::make_unique<Native>()) {}

TProgress::~TProgress() = default;

bool TProgress::Update(const std::string&, std::uint64_t, std::uint64_t)
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
}
