// Several QtTest classes in one test program, run one after the other in the
// order given, so that the tests of one window can be split over files
// without a program (and a link of the whole user interface) for each.
#pragma once
#include <QApplication>
#include <QByteArray>
#include <QMetaObject>
#include <QtTest>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace ruma::test {

struct QtTestClass {
    const QMetaObject* meta;
    int (*run)(int argc, char** argv);
};

template <class Tests>
QtTestClass QtTestClassOf()
{
    return {&Tests::staticMetaObject, [](int argc, char** argv) {
                Tests tests;
                return QTest::qExec(&tests, argc, argv);
            }};
}

// Whether arg names a function of the class as QtTest takes it: the name,
// with or without "()", and perhaps a data tag after a colon.
inline bool NamesFunctionOf(const QMetaObject& meta, const char* arg)
{
    if (arg[0] == '-')
        return false;
    QByteArray name(arg);
    if (const auto colon = name.indexOf(':'); colon >= 0)
        name.truncate(colon);
    if (!name.endsWith("()"))
        name += "()";
    return meta.indexOfMethod(name.constData()) >= 0;
}

// The application as QTEST_MAIN makes it. Test functions named on the
// command line go to the classes that have them, and a class with none of
// them does not run; the options go to every class. The result counts the
// failed tests of all classes, held below the exit status that wraps to 0.
inline int RunQtTestClasses(int argc, char** argv, std::initializer_list<QtTestClass> classes)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    auto namesAny = [&](const char* arg) {
        return std::any_of(classes.begin(), classes.end(),
                           [arg](const QtTestClass& c) { return NamesFunctionOf(*c.meta, arg); });
    };
    int failed = 0;
    for (const QtTestClass& c : classes) {
        std::vector<char*> args{argv[0]};
        bool named = false, mine = false;
        for (int i = 1; i < argc; ++i) {
            if (!namesAny(argv[i])) {
                args.push_back(argv[i]);
            } else if (named = true; NamesFunctionOf(*c.meta, argv[i])) {
                mine = true;
                args.push_back(argv[i]);
            }
        }
        if (named && !mine)
            continue;
        args.push_back(nullptr);
        failed += c.run(static_cast<int>(args.size()) - 1, args.data());
    }
    return std::min(failed, 127);
}

}  // namespace ruma::test
