// The isosurface viewer's key observer on a real render window, driven by
// key-press events as the interactor fires them while its event loop runs:
// each key sets the value it stands for, hands it to the ray caster and
// renders once.
#include "RayCastViewers.h"

#include <vtkContourValues.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
using namespace qarn::test;
using qarn::RayCaster;

// One sequence of key presses from a starting value; after each press the
// observer holds the listed value, and each listed value costs one render
// (std::nullopt: the key must change nothing and render nothing; 'd' writes
// the snapshot besides).
struct KeySequence
{
  const char* Name;
  double Start;
  std::vector<std::pair<const char*, std::optional<double>>> Presses;
};

void PrintTo(const KeySequence& sequence, std::ostream* out)
{
  *out << sequence.Name;
}

const KeySequence KeySequences[] = {
  { "StepsAndPresets", 1000.0,
    { { "7", 990.0 }, { "7", 980.0 }, { "7", 970.0 }, { "0", 1070.0 }, { "4", 500.0 },
      { "9", 400.0 }, { "8", 410.0 }, { "5", 1000.0 }, { "6", 2000.0 } } },
  { "FractionKept", 99.5, { { "8", 109.5 }, { "7", 99.5 }, { "0", 199.5 } } },
  { "BelowZeroUnbounded", 50.0, { { "9", -50.0 }, { "7", -60.0 }, { "0", 40.0 } } },
  { "SamePresetRendersAgain", 500.0, { { "4", 500.0 }, { "4", 500.0 } } },
  { "SnapshotChangesNothing", 1000.0,
    { { "d", std::nullopt }, { "8", 1010.0 }, { "d", std::nullopt } } },
  // Only the first character counts, compared exactly.
  { "LongKeySymsByFirstCharacter", 1000.0, { { "0xyz", 1100.0 }, { "4th", 500.0 } } },
  { "OtherKeysDoNothing", 1000.0,
    { { "1", std::nullopt }, { "2", std::nullopt }, { "3", std::nullopt }, { "D", std::nullopt },
      { "a", std::nullopt }, { "t", std::nullopt }, { "plus", std::nullopt },
      { "minus", std::nullopt }, { "Escape", std::nullopt }, { "", std::nullopt },
      { nullptr, std::nullopt } } },
};

class SurfaceKeyObserver : public testing::TestWithParam<std::tuple<RayCaster, KeySequence>>
{
};

TEST_P(SurfaceKeyObserver, EachChangeIsRenderedOnceAtTheObserversValue)
{
  const auto& [kind, sequence] = this->GetParam();
  SurfaceViewer viewer(Ball{ 16, 2000.0 }, kind, sequence.Start);
  double expected = sequence.Start;
  for (const auto& [keySym, value] : sequence.Presses)
  {
    SCOPED_TRACE(std::string("key ") + (keySym ? keySym : "(none)"));
    const int rendersBefore = viewer.Renders.Count();
    std::filesystem::remove("qarn.tif");
    viewer.Press(keySym);
    expected = value.value_or(expected);
    EXPECT_EQ(viewer.KeyCallback->IsoValue, expected);
    EXPECT_EQ(viewer.Renders.Count() - rendersBefore, value ? 1 : 0);
    // The ray caster renders the surface at the value that the volume
    // property holds as its one isosurface value.
    vtkContourValues* values = viewer.Property->GetIsoSurfaceValues();
    ASSERT_EQ(values->GetNumberOfContours(), 1);
    EXPECT_EQ(values->GetValue(0), expected);
    EXPECT_EQ(std::filesystem::exists("qarn.tif"), keySym && keySym[0] == 'd')
      << "only 'd' writes the snapshot";
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, SurfaceKeyObserver,
  testing::Combine(testing::ValuesIn(SurfaceCasters), testing::ValuesIn(KeySequences)),
  [](const auto& info)
  { return NameOf(std::get<0>(info.param)) + "_" + std::get<1>(info.param).Name; });
}
