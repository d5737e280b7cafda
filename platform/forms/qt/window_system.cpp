#include "window_system.h"

#include <QByteArray>
#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};

// What the toolkit says while it connects: held back, since a failure to connect comes as a
// few warnings and then a fatal message, of which the first warning says why.
std::mutex heldLock;
std::vector<HeldMessage> held;
QtMessageHandler previousHandler = nullptr;

[[noreturn]] void SayWhyAndEnd(const QString& fatal)
{
    QString why = held.empty() ? fatal.section(u'\n', 0, 0) : held.front().text;
    why = why.trimmed();
    std::fprintf(stderr, "%s: cannot open a window: %s\n", program_invocation_short_name, why.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const std::lock_guard lock(heldLock);
    if (type == QtFatalMsg)
        SayWhyAndEnd(text);
    held.push_back({type, context.category != nullptr ? context.category : "", text});
}

// The messages of a connection that went well, said as the toolkit would have said them.
void SayHeldMessages()
{
    const std::lock_guard lock(heldLock);
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        if (previousHandler != nullptr)
            previousHandler(message.type, context, message.text);
        else
            qt_message_output(message.type, context, message.text);
    }
    held.clear();
}

}  // namespace

std::unique_ptr<QApplication> ConnectToWindowSystem(int& argc, char** argv)
{
    previousHandler = qInstallMessageHandler(HoldMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previousHandler);
    SayHeldMessages();
    return application;
}
