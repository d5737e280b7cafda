// Load Series as a user pays it in a program just started: the main window is up, the command is
// chosen, and the clock stops once the chart has drawn the loaded series. Loads the series files
// of the folder given and prints the seconds and the points loaded.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "Unit1.h"
#include "chart_native.h"

namespace {

void LoadAndQuit(const std::filesystem::path& folder)
{
    // The empty window's first picture, before the command is chosen.
    QApplication::processEvents();
    std::filesystem::current_path(folder);

    const auto start = std::chrono::steady_clock::now();
    Form1->LoadSeries1->Click();
    NativeWidget(*Form1->Chart1)->repaint();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    long points = 0;
    for (int i = 0; i < Form1->Chart1->SeriesCount(); ++i)
        points += Form1->Chart1->Series(i)->Count();
    std::printf("%.4f %ld\n", seconds, points);
    std::fflush(stdout);
    Form1->Close();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application->Initialize(argc, argv);
    Application->CreateForm(Form1);
    const std::filesystem::path folder = argv[1];
    // Posted, so that it runs once the message loop has shown the main window.
    QTimer::singleShot(0, [folder] { LoadAndQuit(folder); });
    Application->Run();
    return 0;
}
