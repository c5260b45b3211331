#include "cli.h"

#include <QCoreApplication>
#include <iostream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    std::ios::sync_with_stdio(false);
    int rc = ruma::cli::RunCli(args, std::cout, std::cerr);
    std::cout.flush();
    return rc;
}
