#include "importfixture.h"

using namespace ruma::import;
using namespace ruma::import::testing;

TEST(Import, Smoke)
{
    TempFiles files;
    const ImportResult r = Import(files.Write("a.dxf", Dxf("0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n0\n")));
    ExpectOnePath(r);
}
