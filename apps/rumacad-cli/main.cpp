#include "cli.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <iostream>
#include <memory>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    // Printing and lettering need fonts, hence a GUI application; it never
    // shows a window.
    std::unique_ptr<QCoreApplication> app;
    if (ruma::cli::NeedsGuiApplication(args)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    std::ios::sync_with_stdio(false);
    int rc = ruma::cli::RunCli(args, std::cout, std::cerr);
    std::cout.flush();
    return rc;
}
