#pragma once
#include <QProcessEnvironment>
#include <QString>

namespace bench_support {

// Milliseconds from the start of a program to its first painted window, which the
// start-up benchmark's plugin (loaded from pluginFolder) reports; negative when it showed
// none. The program runs offscreen in the given environment and is ended afterwards.
double firstWindow(const QString& program, QProcessEnvironment environment, const QString& pluginFolder);

} // namespace bench_support
