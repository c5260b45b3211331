// Compiles a text catalogue into a translation store: maketexts IN.tsv OUT.abs
#include "common/translations.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: ruma-maketexts CATALOGUE STORE\n");
        return 2;
    }
    QString err = ruma::common::CompileCatalogue(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    if (!err.isEmpty()) {
        std::fprintf(stderr, "ruma-maketexts: %s\n", qPrintable(err));
        return 1;
    }
    return 0;
}
