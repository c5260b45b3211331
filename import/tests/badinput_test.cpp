// Files that are broken, hostile or no drawing at all: a one-sentence
// message naming the problem (and the line), quickly and without a crash.
#include "importfixture.h"

using namespace ruma::import;
using namespace ruma::import::testing;
