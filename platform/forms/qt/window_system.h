#pragma once

#include <QApplication>

#include <memory>

// The toolkit's application, connected to the window system. When no window system can be
// reached (no display, no usable platform), the program ends there with status 1 after one
// line on standard error saying why, in place of the toolkit's abort and its advice to
// reinstall.
std::unique_ptr<QApplication> ConnectToWindowSystem(int& argc, char** argv);
