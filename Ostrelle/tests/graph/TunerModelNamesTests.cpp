// The graph library's tuner-model name table: its rows in their order, each named as its
// enumerator, lookups from the front, and a single fill.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <utility>

#include "graph/TunerModelNames.h"

namespace {

// NAMED pairs an enumerator with its own spelling through the stringizing operator, so each
// expected name is exactly the identifier as written in the enum, and renaming an enumerator
// changes the name the test expects.
#define NAMED(model) std::make_pair(model, #model)

// The 66 rows in the order the table must hold them; the first test compares the table to this
// list index by index.
const std::pair<TUNER_MODEL, const char*> kExpectedRows[] = {
    NAMED(MODEL_UNKNOWN), NAMED(TCL2002N_1), NAMED(TCL2002N_1F), NAMED(TCL2002NJ_5), NAMED(TCL2002MI_3),
    NAMED(TCL2002MB_3), NAMED(TCL2002MB_1F), NAMED(TCL2002MI_1F), NAMED(MODEL_JS_2PC), NAMED(JS_6B2),
    NAMED(XINFA_TDQ_6B_B), NAMED(XINFA_TDQ_6B_DI), NAMED(XINFA_TDQ_6B_N), NAMED(XINFA_TDQ_6B4_DI),
    NAMED(TNF8357DIF), NAMED(TNF8532BF), NAMED(TNF8532DF), NAMED(TNF8532MF), NAMED(TNF5831MFF),
    NAMED(TNF5532JF), NAMED(TNF5532MF), NAMED(TNF9835), NAMED(TNJ3321PF), NAMED(TNF8022), NAMED(LGM200T),
    NAMED(LGH200T), NAMED(LGH202T), NAMED(PHILIPS1216), NAMED(FQ1216ME), NAMED(TCL2002MB_33F),
    NAMED(TCL9809N_1F), NAMED(TCL9886P_WM), NAMED(TNF9535BDF), NAMED(TNF7532PRF), NAMED(TNF9835BDFF),
    NAMED(TNJ3321MF), NAMED(FQ1236F), NAMED(PHILIPSTDA8275A), NAMED(PHILIPSFQ1286), NAMED(TNF5531MF),
    NAMED(TNF5835MFF), NAMED(PANOSONIC_ENGE4326D), NAMED(TNF5535MF), NAMED(FQ1216ME_5), NAMED(FM1236MK3),
    NAMED(TNJ3321CF), NAMED(TNJ7752JFF_MK5), NAMED(LGS200T), NAMED(TNF9935BDFF), NAMED(FS5_1A5_BG1),
    NAMED(TNJ8852CFF), NAMED(TNF9533BDF), NAMED(TNJ8352PF), NAMED(TNJ7357MF), NAMED(TNF9535DIF),
    NAMED(XCEIVE3028), NAMED(XCEIVE2028), NAMED(TDVBC), NAMED(XCEIVE3028AF), NAMED(XCEIVE3028SIF),
    NAMED(TNF9835DIFF), NAMED(MFO2GIP_5N_E), NAMED(F07WP_4NR_E), NAMED(F05WT_3BAR), NAMED(FI1236MK2),
    NAMED(TNJ8355CF),
};

#undef NAMED

TEST(TunerModelNamesTest, HoldsTheSixtySixNamesInTheirOrderEachOnce) {
    const CTunerModelNames& names = GetTunerModelNames();
    // ASSERT rather than EXPECT stops the test on a count mismatch, so the loop below never
    // indexes past the 66 expected rows.
    ASSERT_EQ(std::size(kExpectedRows), names.size());
    std::set<int> values;
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(kExpectedRows[i].first, names[i].first) << "row " << i;
        EXPECT_EQ(kExpectedRows[i].second, names[i].second) << "row " << i;
        // Collects each row's integer value; two rows sharing a value would leave the set smaller
        // than the table, which the check after the loop catches.
        values.insert(names[i].first);
    }
    EXPECT_EQ(names.size(), values.size());
}

// Find answers whether the model has a row and writes its name into the text only when it does;
// both failing calls below must leave the text as it was set.
TEST(TunerModelNamesTest, FindsAKnownModelAndLeavesTheTextAloneForOthers) {
    std::string text = "unchanged";
    ASSERT_TRUE(GetTunerModelNames().Find(PHILIPSTDA8275A, text));
    EXPECT_EQ("PHILIPSTDA8275A", text);
    text = "unchanged";
    // An enumerator that exists but has no row here must be reported as not found.
    EXPECT_FALSE(GetTunerModelNames().Find(TNF9533DIF, text));  // 131 is the EEPROM library's only
    // A value with no enumerator at all is also not found.
    EXPECT_FALSE(GetTunerModelNames().Find(static_cast<TUNER_MODEL>(200), text));
    EXPECT_EQ("unchanged", text);
}

// Calling the build a second time must not append the rows again; a repeated fill would give 132
// rows instead of 66.
TEST(TunerModelNamesTest, IsFilledOnlyOnce) {
    BuildTunerModelNames();
    const size_t rows = GetTunerModelNames().size();
    BuildTunerModelNames();
    EXPECT_EQ(std::size(kExpectedRows), rows);
    EXPECT_EQ(rows, GetTunerModelNames().size());
}

}  // namespace
