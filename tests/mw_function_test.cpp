// MW through the exported function of the loaded module, and as a cell sees it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "formula_cases.h"
#include "loaded_addin.h"

namespace {

using WorksheetFunction = LoadedAddin;

constexpr double kValueError = std::numeric_limits<double>::quiet_NaN();

TEST_F(WorksheetFunction, AnswersTheWeightOrTheValueError) {
  struct Case {
    const char* formula;
    double weight;  // NaN: the value error
  };
  const Case cases[] = {
      {"H2O", 18.01528},          {"NaCl", 58.442468},    {"SO4-2", 96.0636},
      {"H2SO4", 98.07948},        {"C6H12O6", 180.15768}, {"D2O", 20.03116},
      {"", kValueError},          {"H0", kValueError},    {"-", kValueError},
      {"+", kValueError},         {"-2", kValueError},    {"h2o", kValueError},
      {"Fe2(SO4)3", kValueError}, {"H2 O", kValueError},  {"HClX", kValueError},
  };
  for (const Case& c : cases) {
    const XLOPER* answer = Addin().MW(c.formula);
    ASSERT_NE(answer, nullptr);
    if (std::isnan(c.weight)) {
      EXPECT_EQ(answer->xltype, xltypeErr) << c.formula;
      EXPECT_EQ(answer->val.err, xlerrValue) << c.formula;
    } else {
      ASSERT_EQ(answer->xltype, xltypeNum) << c.formula;
      EXPECT_EQ(answer->val.num, c.weight) << c.formula;
    }
  }
  EXPECT_EQ(Addin().MW(nullptr)->xltype, xltypeErr);
  EXPECT_TRUE(Host().Calls().empty()) << "MW never calls the host";
}

// Every case of the table, to the last bit: the literals are the exact sums
// correctly rounded, so the Windows files must answer what the native build
// answers, whatever their compilers do with doubles.
TEST_F(WorksheetFunction, AnswersEveryCaseToTheBit) {
  for (const FormulaCase& c : FormulaCases()) {
    if (c.formula.find('\0') != std::string::npos) continue;
    const XLOPER* answer = Addin().MW(c.formula.c_str());
    ASSERT_NE(answer, nullptr);
    if (c.weight > 0.0) {
      ASSERT_EQ(answer->xltype, xltypeNum) << c.formula;
      EXPECT_EQ(answer->val.num, c.weight) << c.formula;
    } else {
      EXPECT_EQ(answer->xltype, xltypeErr) << c.formula;
    }
  }
}

TEST_F(WorksheetFunction, EveryCallAnswersTheSameRecord) {
  const XLOPER* first = Addin().MW("H2O");
  const XLOPER* second = Addin().MW("Xy");
  EXPECT_EQ(first, second);
  EXPECT_EQ(second->xltype, xltypeErr);
  EXPECT_EQ(Addin().MW("NaCl"), first);
  EXPECT_EQ(first->xltype, xltypeNum);
}

TEST_F(WorksheetFunction, CellsShowWhatTheWorksheetShows) {
  Addin().xlAutoOpen();
  EXPECT_EQ(FormatCell(Host().Evaluate("MW", "NaCl")), "58.442468");
  EXPECT_EQ(FormatCell(Host().Evaluate("mw", "H2SO4")), "98.07948");
  EXPECT_EQ(FormatCell(Host().Evaluate("MW", "Fe2(SO4)3")), "#VALUE!");
  // The host refuses a text over 255 bytes for this argument type.
  const CellValue longest = Host().Evaluate("MW", std::string(255, 'C'));
  ASSERT_TRUE(longest.isNumber);
  EXPECT_EQ(longest.number, 3062.805) << "the exact sum, correctly rounded";
  EXPECT_EQ(FormatCell(Host().Evaluate("MW", std::string(256, 'C'))), "#VALUE!");
}

}  // namespace
