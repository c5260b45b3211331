# What keeps the build cheap on CI's two cores. Included before the folders
# are added; ruma_finish_targets() runs once all of them are.
#
# Unity build: each target's sources compile in batches of eight, so the Qt
# and GoogleTest headers are parsed once a batch instead of once a file. A
# file whose file-local names clash with another's in its target is marked
# SKIP_UNITY_BUILD_INCLUSION where the target is defined (or the name is made
# distinct). -DRUMA_UNITY=OFF builds file by file, e.g. to see a missing
# include that an earlier file of the batch hides.
option(RUMA_UNITY "Compile each target's sources in batches (unity build)" ON)
set(RUMA_UNITY_BATCH 8 CACHE STRING "Sources per unity batch (0: a target's sources in one)")
if(RUMA_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${RUMA_UNITY_BATCH})
  # GCC takes a batch's files for headers and warns about every test fixture
  # in an anonymous namespace; the warning is meant for real headers.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()

# ccache pays on a developer's machine; CI has none.
find_program(RUMA_CCACHE ccache)
if(RUMA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${RUMA_CCACHE})
endif()

# Most of the dev build's compile time is code generation for the GoogleTest
# and QtTest bodies under the sanitizers. The code under test keeps the
# preset's flags; the test files themselves are built with -Og, which costs
# little more to compile than -O0 but keeps the tests that compute reference
# geometry in their own code as quick as at -O1. Sanitizers and line tables
# stay, so a report points at its line.
set(RUMA_TEST_OPTIMIZE "-Og" CACHE STRING "Optimisation flag of the test sources (the libraries keep the preset's)")

# Parsing Qt Widgets and QtTest is about half of a QtTest file's compile
# time, so the QtTest executables share one precompiled header, made by a
# target of their flags. GCC takes it only where the macros it was made with
# are the same, so QT_TESTCASE_BUILDDIR and QT_TESTCASE_SOURCEDIR (a folder
# per target; they serve QFINDTESTDATA alone, and the tests find their data
# at RUMA_DATA_DIR) are left undefined in these targets.
option(RUMA_QTEST_PCH "Give the QtTest executables one precompiled header" ON)
set(RUMA_QTEST_PCH_FLAGS -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)

function(_ruma_qtest_pch_target)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/qtest_pch.cpp
       CONTENT "// Carries the precompiled header of the QtTest executables.\n")
  add_library(ruma_qtest_pch STATIC ${CMAKE_BINARY_DIR}/generated/qtest_pch.cpp)
  target_link_libraries(ruma_qtest_pch PRIVATE Qt6::Test Qt6::Widgets)
  target_compile_options(ruma_qtest_pch PRIVATE ${RUMA_TEST_OPTIMIZE} ${RUMA_QTEST_PCH_FLAGS})
  set_target_properties(ruma_qtest_pch PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
  target_precompile_headers(ruma_qtest_pch PRIVATE <QtWidgets> <QtTest> <filesystem> <fstream> <functional>
                            <memory> <sstream> <string> <thread> <vector>)
endfunction()

function(_ruma_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _ruma_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Applies the settings above to every target, so a new target, and a new
# test executable in any */tests folder, gets them without a line of its own.
function(ruma_finish_targets)
  _ruma_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    # A batch of one only adds a wrapper file to every compiler message.
    get_target_property(sources ${t} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    if(count LESS 2)
      set_target_properties(${t} PROPERTIES UNITY_BUILD OFF)
    endif()
    # Test executables; tests/fuzz belongs to the fuzz preset and keeps its flags.
    get_target_property(dir ${t} SOURCE_DIR)
    if(RUMA_TESTS AND type STREQUAL "EXECUTABLE" AND dir MATCHES "/tests$")
      target_compile_options(${t} PRIVATE ${RUMA_TEST_OPTIMIZE})
      get_target_property(libs ${t} LINK_LIBRARIES)
      if(RUMA_QTEST_PCH AND "Qt6::Test" IN_LIST libs)
        if(NOT TARGET ruma_qtest_pch)
          _ruma_qtest_pch_target()
        endif()
        target_compile_options(${t} PRIVATE ${RUMA_QTEST_PCH_FLAGS})
        target_precompile_headers(${t} REUSE_FROM ruma_qtest_pch)
        # Loading the header costs more than the moc output it would serve.
        get_target_property(bin ${t} BINARY_DIR)
        set_source_files_properties(${bin}/${t}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${t}
                                    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endif()
  endforeach()
endfunction()
