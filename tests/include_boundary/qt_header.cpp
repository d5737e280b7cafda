// Must not compile: the program and the Qt-free parts of the platform have no way to reach Qt's
// headers.
#include <QtGlobal>
