// The module table: one row per TUNER_MODEL number (tuner_rows::kRows), in key order, with the
// named module classes whose every operation is in their row's record. The table is a constant of
// this header, so a module class finds its row while compiling: CTunerModule<Model> of a model
// without a row does not build. A file that makes a module class includes this header.
#pragma once

#include <cstddef>
#include <iterator>

#include "tuners/PllTunerModule.h"
#include "tuners/StandardShorthand.h"
#include "tuners/TunerModuleOverrides.h"
#include "tuners/XCeive2028.h"
#include "tuners/XCeive3028.h"
#include "tuners/XCeive3028_SIF.h"

// The named module classes whose every operation is in their row's record.
using CTuner_T9 = CTunerModule<MFO2GIP_5N_E>;
using CTuner_G12 = CTunerModule<MODEL_JS_2PC>;
using CTuner_G13 = CTunerModule<JS_6B2>;
using CTuner_T17 = CTunerModule<TCL9886P_WM>;
using CTuner_A59 = CTunerModule<TNJ3321PF>;
using CTuner_A62 = CTunerModule<TNF9835BDFF>;
using CTuner_A63 = CTunerModule<TNJ3321MF>;
using CTuner_A67 = CTunerModule<TNJ3321CF>;
using CTNJ7752JFF_MK5 = CTunerModule<TNJ7752JFF_MK5>;
using CTuner_A70 = CTunerModule<TNJ8852CFF>;
using CTuner_L72 = CTunerModule<LGM200T>;
using CTuner_L73 = CTunerModule<LGH200T>;
using CTuner_L75 = CTunerModule<LGS200T>;
using CTuner_P93 = CTunerModule<FQ1216ME>;
using CTuner_P94 = CTunerModule<FQ1236F>;
using CTuner_P96 = CTunerModule<PHILIPSFQ1286>;
using CTuner_P98 = CTunerModule<FM1236MK3>;
using CTuner_A132 = CTunerModule<TNJ8352PF>;
using CTuner_A138 = CTunerModule<TNF9835DIFF>;

namespace tuner_rows {

using namespace standard_shorthand;

// The FM description of a module without an FM receiver. Its seven fields run in the order FM()
// fills them: capable flag, band low and high, IF (all kHz), control byte, band byte, lock value.
// Every value equals the FM member a CTunerBase is constructed with (not capable, range 0 to 0, FM
// IF 0, control 0xCE, band 0x01, lock value 4), so a row using it describes the same FM state as a
// tuner that never received a row.
inline constexpr TunerModuleFM kNoFM = {FALSE, 0, 0, 0, 0xCE, 0x01, 4};
// Models 60 and 61 store an FM description but have no FM receiver.
inline constexpr TunerModuleFM kStoredFM = {FALSE, 87500, 108000, 10700, 0xCE, 0x01, 9};

// Builds the description of a module that has an FM receiver. The first field is always TRUE and
// the arguments fill the rest in order. Example: kFMT10 below is an 87000 to 108000 kHz band over
// a 10700 kHz IF, with control 0x8A, band byte 0xA5 and lock value 4. Being constexpr, it can
// build entries of the constexpr table.
constexpr TunerModuleFM FM(long low, long high, long ifKHz, BYTE control, BYTE band, long lock)
{
    // The braced order must match TunerModuleFM's member order; kNoFM and kStoredFM are written
    // out in that same order by hand.
    return {TRUE, low, high, ifKHz, control, band, lock};
}

// Frequency plans (lowest, low-band top, mid-band top, highest, IF) that several modules share,
// each named for the first module of the table that has it.
inline constexpr TunerRange kRangeT1 = {55250, 169250, 445250, 801250, 45750};
// Equal to the plan a CTunerBase is constructed with (48250, 170000, 450000, 863250, IF 38900).
// The sweep range a CTunerBase starts with, 48250 to 863250 kHz, spans this plan's lowest and
// highest.
inline constexpr TunerRange kRangeT4 = {48250, 170000, 450000, 863250, 38900};
// Same lowest frequency, highest frequency and 45750 kHz IF as kRangeT1, but with lower band tops,
// 127250 and 361250.
inline constexpr TunerRange kRangeT7 = {55250, 127250, 361250, 801250, 45750};
// Every shared plan with a 38900 kHz IF (this one, kRangeT4, X33, A58, A59, A60, A62, A70, P92)
// ends at 863250 kHz. Every one with 45750 kHz (T1, T7, A57, P94) ends at 801250.
inline constexpr TunerRange kRangeG12 = {49750, 160250, 464250, 863250, 38900};
// Shared by the two XINFA DI rows; the other two XINFA rows write their plans inline.
inline constexpr TunerRange kRangeX33 = {49750, 168250, 448250, 863250, 38900};
// Used by six rows: TNF5532MF, TNF7532PRF, TNF5531MF, TNF5835MFF, TNF5535MF and TNJ7357MF.
inline constexpr TunerRange kRangeA57 = {55250, 163250, 463250, 801250, 45750};
// Differs from kRangeG12 only in its lowest frequency, 49250 against 49750. TNF9533DIF writes this
// plan inline but with a 38000 kHz IF.
inline constexpr TunerRange kRangeA58 = {49250, 160250, 464250, 863250, 38900};
// Used by TNJ3321PF and TNJ3321CF. TNJ3321MF writes the same four band edges inline with a 45750
// kHz IF instead.
inline constexpr TunerRange kRangeA59 = {44250, 140250, 423250, 863250, 38900};
// Differs from kRangeA62 only in its mid-band top, 464250 against 463250.
inline constexpr TunerRange kRangeA60 = {48250, 161250, 464250, 863250, 38900};
inline constexpr TunerRange kRangeA62 = {48250, 161250, 463250, 863250, 38900};
// The one shared plan with a 58750 kHz IF, starting at 91250 kHz. Both rows that use it list MJ
// among their standards. So do the inline 58750 kHz plans of TCL2002NJ_5, TNF5532JF and
// PHILIPSFQ1286.
inline constexpr TunerRange kRangeA68 = {91250, 165250, 463250, 765250, 58750};
// Differs from kRangeA62 only in its lowest frequency, 44250 against 48250. Its 38900 kHz IF is
// the row IF that CTuner_A139 keeps outside SECAM_L and SECAM_L1.
inline constexpr TunerRange kRangeA70 = {44250, 161250, 463250, 863250, 38900};
// IF 0, used only by the four Xceive rows. Each of those rows also pairs it with kNoBands, control
// 0x00 and lock mask 0x00.
inline constexpr TunerRange kRangeE90 = {42750, 147250, 425250, 863250, 0};
// Shared by PHILIPS1216, FQ1216ME and FQ1216ME_5.
inline constexpr TunerRange kRangeP92 = {48250, 160000, 442000, 863250, 38900};
// Keeps kRangeP92's band tops of 160000 and 442000, but spans 55250 to 801250 kHz over a 45750 kHz
// IF.
inline constexpr TunerRange kRangeP94 = {55250, 160000, 442000, 801250, 45750};

// Band bytes (low, mid, high) that several modules share.
inline constexpr std::array<BYTE, 3> kBands010208 = {0x01, 0x02, 0x08};
// Differs only in the high-band byte (0x04 against 0x08) from kBands010208, which equals the band
// bytes a CTunerBase starts with.
inline constexpr std::array<BYTE, 3> kBands010204 = {0x01, 0x02, 0x04};
// The band bits sit in the upper nibble here. TCL2002MB_1F pairs these bytes with control 0xC8;
// every other row using them has 0xCE.
inline constexpr std::array<BYTE, 3> kBandsA09030 = {0xA0, 0x90, 0x30};
// Used only by the Xceive rows.
inline constexpr std::array<BYTE, 3> kNoBands = {0x00, 0x00, 0x00};

// FM descriptions that several modules share.
inline constexpr TunerModuleFM kFMT10 = FM(87000, 108000, 10700, 0x8A, 0xA5, 4);
// Shared by TNF9835BDFF, TNF9935BDFF and TNF9835DIFF. Its lock value of 2 is below the 4 that most
// FM-capable rows give; the rest give 3.
inline constexpr TunerModuleFM kFMA62 = FM(87500, 108000, 10700, 0x8A, 0x11, 2);

// Standard lists that several modules share.
inline constexpr std::array<long, 18> kStdM_PM_PN = {M, PM, PN};
// Every list has 18 slots, the length of kStdXceive. A shorter initialiser leaves the remaining
// slots value-initialised to zero, so kStdMJ holds MJ followed by 17 zeros.
inline constexpr std::array<long, 18> kStdMJ = {MJ};
inline constexpr std::array<long, 18> kStdD_I_SD_SK = {D, I, SD, SK};
inline constexpr std::array<long, 18> kStdM_MJ_N433 = {M, MJ, N433};
// Holds the same six standards as kStdB_D_SB_SD_SK_SG in a different order. They stay separate
// constants, so the order each row gives is kept for any code that walks a list.
inline constexpr std::array<long, 18> kStdB_D_SB_SG_SD_SK = {B, D, SB, SG, SD, SK};
// Shared by four rows: MODEL_JS_2PC, JS_6B2, FQ1216ME and FQ1216ME_5.
inline constexpr std::array<long, 18> kStdB_D_I_SL_SL1_SB_SG_SD_SK = {B, D, I, SL, SL1, SB, SG, SD, SK};
inline constexpr std::array<long, 18> kStdD_I_B_SB_SG_SD_SK = {D, I, B, SB, SG, SD, SK};
inline constexpr std::array<long, 18> kStdB_SB_SG = {B, SB, SG};
inline constexpr std::array<long, 18> kStdB_D_SB_SD_SK_SG = {B, D, SB, SD, SK, SG};
inline constexpr std::array<long, 18> kStdM_MJ_PM_PN = {M, MJ, PM, PN};
// Exactly 18 entries, which fills the array with no zero padding. All four Xceive rows use it.
inline constexpr std::array<long, 18> kStdXceive = {B, D, H, I, PM, PN, P60, SB, SD, SG, SH, SK, SK1, SL, SL1, M, MJ, N433};

// What the named module classes' operations do (the rows' .ops).

// The FM status reads near a station: 1 (both FM bits; centre nibbles 0-2 and 13-15), 2 (after
// the PLL's own read; either FM bit; centre 0-2 and 14-15), and 2 traced bit by bit.
inline constexpr DemodFMStatus kFMStatus1 = {FALSE, kFMCentre1, false, nullptr};
// Differs from kFMStatus1 in both flags and in the centre set. Its last field is null, and that
// field is the only one kFMStatus2Traced changes. Only TNJ8852CFF uses this record; only FM1236MK3
// uses kFMStatus1.
inline constexpr DemodFMStatus kFMStatus2 = {TRUE, kFMCentre2, true, nullptr};
// The label is a string literal of static storage, so a pointer to it may stand in this constexpr
// record. Only the TNJ7752JFF_MK5 row uses it.
inline constexpr DemodFMStatus kFMStatus2Traced = {TRUE, kFMCentre2, true, "CTNJ7752JFF_MK5 FM Status = "};

// The PLL write of CTunerBase at the asked frequency plus kHz.
constexpr ModuleTvTuning Shifted(float kHz)
{
    // Members not named take their default member initialisers. Example: the three TNJ3321 rows
    // pass 250.0f, so asking for 471250 kHz writes the PLL for 471500 kHz.
    return {.offsetKHz = kHz};
}

// Clamped into the module's range, with an L' IF for SECAM_L1 (0: none) and a sixth byte.
constexpr ModuleTvTuning Clamped(long lPrimeIF = 0, SixthByte sixth = SixthByte::None, BYTE sixthByte = 0)
{
    // Example: MODEL_JS_2PC uses Clamped(33900) and JS_6B2 uses Clamped(33950). PHILIPS1216 adds a
    // SECAM-chosen sixth byte. FQ1216ME uses BySecam with no L' IF. PHILIPSFQ1286 gives Fixed with
    // 0x50. FQ1216ME_5 takes every default.
    return {.clamp = true, .lPrimeIF = lPrimeIF, .sixth = sixth, .sixthByte = sixthByte};
}

// The IF demodulator's AFC nibble through the map, read at 0x87 unless the record says where.
constexpr ModuleTvStatus Demod(const AfcMap& map, DemodTrace trace, BYTE address = kDemodReadAddress)
{
    // The record keeps the map's address. Because kRows is constexpr, that address must belong to
    // an object of static storage duration, or the table does not compile. Only FQ1216ME_5
    // (CTuner_P97) passes an address, kDemodAddress; every other Demod row reads at the default.
    return {TvStatusRead::Demod, address, &map, trace};
}

// Names only the read kind; the address, map and trace keep their defaults. Only TNJ3321CF uses
// it, beside a Shifted(250.0f) write.
inline constexpr ModuleTvStatus kPllLockBit = {TvStatusRead::PllLockBit};
// Lets the rows write Steps and Summary bare. Steps is used by TNJ7752JFF_MK5, TNJ8852CFF,
// LGS200T, FQ1216ME_5, PANOSONIC_ENGE4326D and TNJ8352PF; the other Demod rows use Summary.
inline constexpr DemodTrace Steps = DemodTrace::Steps, Summary = DemodTrace::Summary;
// Only PHILIPS1216 and FQ1216ME use BySecam. Only PHILIPSFQ1286 uses Fixed, with its byte 0x50.
inline constexpr SixthByte BySecam = SixthByte::BySecam, Fixed = SixthByte::Fixed;

// A row's own class: the name the factory reports and the creator, both of the one type.
#define TUNER_CLASS(Class) .className = #Class, .create = &CreateTuner<Class>

// One row per tuner module, in key order, keyed by its TUNER_MODEL enumerator: its class (none
// named: CPllTunerModule on the row's constants and the operations of CTunerBase), its
// constants and what its operations do (.ops). The card's factory makes every module from its
// row.
inline constexpr TunerModuleRow kRows[] = {
    {.model = TCL2002N_1, .factory = 'T', .range = kRangeT1,
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = FALSE, .fm = kNoFM, .standards = kStdM_PM_PN, .secondModel = 17},
    {.model = TCL2002N_1F, .factory = 'T', .range = kRangeT1,
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 2, 3, 1, 0},
     .reapplyStandard = FALSE, .fm = FM(87000, 108000, 41250, 0x82, 0x05, 4), .standards = kStdM_PM_PN},
    {.model = TCL2002NJ_5, .factory = 'T', .range = {91000, 170000, 450000, 765000, 58750},
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC0, .writeAddr = 0xC0, .afc = {4, 2, 3, 1, 0},
     .reapplyStandard = FALSE, .fm = kNoFM, .standards = kStdMJ},
    {.model = TCL2002MI_3, .factory = 'T', .range = kRangeT4,
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = FALSE, .fm = kNoFM, .standards = kStdD_I_SD_SK},
    {.model = TCL2002MB_3, .factory = 'T', .range = kRangeT4,
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = FALSE, .fm = kNoFM, .standards = {B, D, SD, SK, SB, SG}},
    {.model = F07WP_4NR_E, .factory = 'T', .range = kRangeT7,
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 2, 3, 1, 0},
     .reapplyStandard = TRUE, .fm = kNoFM, .standards = kStdM_MJ_N433},
    {.model = F05WT_3BAR, .factory = 'T', .range = {46250, 147250, 423250, 863250, 38900},
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = TRUE, .fm = kNoFM, .standards = {B, D, G, H, I, PM, SL, SL1}},
    {.model = MFO2GIP_5N_E, TUNER_CLASS(CTuner_T9), .factory = 'T', .range = {55250, 157250, 439250, 801250, 45750},
     .band = kBands010204, .control = 0xCE, .readAddr = 0xC0, .writeAddr = 0xC1, .afc = {4, 2, 3, 1, 0},
     .reapplyStandard = TRUE, .fm = FM(87000, 108000, 10700, 0x8A, 0x19, 4), .standards = kStdM_PM_PN},
    {.model = TCL2002MB_1F, .factory = 'T', .range = kRangeT4,
     .band = kBandsA09030, .control = 0xC8, .readAddr = 0xC0, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = FALSE, .fm = kFMT10, .standards = kStdB_D_SB_SG_SD_SK},
    {.model = TCL2002MI_1F, .factory = 'T', .range = kRangeT4,
     .band = kBandsA09030, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = FALSE, .fm = FM(87000, 107800, 10700, 0x8A, 0xA5, 4), .standards = kStdD_I_SD_SK},
    {.model = MODEL_JS_2PC, TUNER_CLASS(CTuner_G12), .factory = 'G', .range = kRangeG12,
     .band = kBands010204, .control = 0xCE, .readAddr = 0x87, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = TRUE, .fm = kNoFM, .standards = kStdB_D_I_SL_SL1_SB_SG_SD_SK,
     .ops = {.tv = Clamped(33900), .standard = &kDemodS1}},
    {.model = JS_6B2, TUNER_CLASS(CTuner_G13), .factory = 'G', .range = {45250, 161250, 463250, 855250, 38900},
     .band = kBands010204, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = TRUE, .fm = kNoFM, .standards = kStdB_D_I_SL_SL1_SB_SG_SD_SK,
     .ops = {.tv = Clamped(33950), .standard = &kDemodS2}},
    {.model = TCL2002MB_33F, .factory = 'T', .range = kRangeT4,
     .band = kBandsA09030, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {2, 4, 3, 1, 0},
     .reapplyStandard = FALSE, .fm = kFMT10, .standards = {B, D, SB, SD, SG, SK}},
    {.model = TCL9809N_1F, .factory = 'T', .range = kRangeT1,
     .band = kBandsA09030, .control = 0xCE, .readAddr = 0xC6, .writeAddr = 0xC7, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = FALSE, .fm = FM(87000, 108000, 10700, 0x8A, 0xA5, 3), .standards = kStdM_PM_PN},
    {.model = TCL9886P_WM, TUNER_CLASS(CTuner_T17), .factory = 'T', .range = {48250, 126250, 359250, 855250, 38900},
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = TRUE, .fm = kNoFM, .standards = kStdD_I_B_SB_SG_SD_SK,
     .ops = {.standard = &kDemodS3}},
    {.model = XINFA_TDQ_6B_B, .factory = 'X', .range = {48250, 168250, 447250, 863250, 38900},
     .band = kBandsA09030, .control = 0xCE, .readAddr = 0xC3, .writeAddr = 0xC2, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = FALSE, .fm = kNoFM, .standards = kStdB_SB_SG},
    {.model = XINFA_TDQ_6B_DI, .factory = 'X', .range = kRangeX33,
     .band = kBandsA09030, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = FALSE, .fm = kNoFM, .standards = kStdD_I_SD_SK},
    {.model = XINFA_TDQ_6B_N, .factory = 'X', .range = {55250, 169250, 451250, 863250, 45750},
     .band = kBandsA09030, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = FALSE, .fm = kNoFM, .standards = kStdM_PM_PN},
    {.model = XINFA_TDQ_6B4_DI, .factory = 'X', .range = kRangeX33,
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = FALSE, .fm = kNoFM, .standards = kStdD_I_SD_SK},
    {.model = TNF8357DIF, .factory = 'A', .range = kRangeG12,
     .band = kBands010204, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 2, 3, 1, 0},
     .reapplyStandard = FALSE, .fm = kNoFM, .standards = {D, I}},
    {.model = TNF8532BF, .factory = 'A', .range = {48250, 161250, 463250, 855250, 38900},
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = FALSE, .fm = kNoFM, .standards = {D, B, SB, SG, SD, SK}},
    {.model = TNF8532DF, .factory = 'A', .range = {49750, 160250, 464250, 855250, 38000},
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = FALSE, .fm = kNoFM, .standards = {D, SD, SK}, .secondModel = 52},
    {.model = TNF8532MF, .factory = 'A', .range = {55250, 139250, 391250, 801250, 45750},
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = FALSE, .fm = kNoFM, .standards = kStdM_PM_PN, .secondModel = 56},
    {.model = TNF5831MFF, .factory = 'A', .range = {55250, 163250, 463250, 855250, 45750},
     .band = kBandsA09030, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = FALSE, .fm = FM(87500, 108000, 10700, 0x8A, 0xA5, 4), .standards = kStdM_PM_PN, .secondModel = 57},
    {.model = TNF5532JF, .factory = 'A', .range = {91250, 165250, 463250, 769250, 58750},
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = FALSE, .fm = kNoFM, .standards = kStdMJ, .secondModel = 54},
    {.model = TNF5532MF, .factory = 'A', .range = kRangeA57,
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = FALSE, .fm = kNoFM, .standards = kStdM_PM_PN, .secondModel = 55},
    {.model = TNF9835, .factory = 'A', .range = kRangeA58,
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = FALSE, .fm = FM(87500, 108000, 10700, 0x8A, 0x11, 3), .standards = kStdD_I_SD_SK},
    {.model = TNJ3321PF, TUNER_CLASS(CTuner_A59), .factory = 'A', .range = kRangeA59,
     .band = kBands010208, .control = 0x8E, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 2, 3, 1, 0},
     .reapplyStandard = TRUE, .fm = kNoFM, .standards = {B, G, D, I, SB, SG, SD, SK},
     .ops = {.tv = Shifted(250.0f), .standard = &kDemodF2}},
    {.model = TNF9535BDF, .factory = 'A', .range = kRangeA60,
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 2, 1, 3, 0},
     .reapplyStandard = FALSE, .fm = kStoredFM, .standards = kStdB_D_SB_SG_SD_SK},
    {.model = TNF7532PRF, .factory = 'A', .range = kRangeA57,
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC0, .writeAddr = 0xC1, .afc = {4, 2, 1, 3, 0},
     .reapplyStandard = TRUE, .fm = kStoredFM, .standards = {PN, PM}},
    {.model = TNF9835BDFF, TUNER_CLASS(CTuner_A62), .factory = 'A', .range = kRangeA62,
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 1, 1, 0},
     .reapplyStandard = FALSE, .fm = kFMA62, .standards = kStdB_D_SB_SD_SK_SG},
    {.model = TNJ3321MF, TUNER_CLASS(CTuner_A63), .factory = 'A', .range = {44250, 140250, 423250, 863250, 45750},
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = FALSE, .fm = kNoFM, .standards = kStdM_PM_PN,
     .ops = {.tv = Shifted(250.0f), .standard = &kDemodF3}},
    {.model = TNF5531MF, .factory = 'A', .range = kRangeA57,
     .band = kBandsA09030, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = FALSE, .fm = kNoFM, .standards = kStdM_PM_PN},
    {.model = TNF5835MFF, .factory = 'A', .range = kRangeA57,
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = FALSE, .fm = FM(76000, 108000, 10700, 0x8A, 0x11, 3), .standards = kStdM_PM_PN},
    {.model = TNF5535MF, .factory = 'A', .range = kRangeA57,
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = FALSE, .fm = kNoFM, .standards = kStdM_PM_PN},
    {.model = TNJ3321CF, TUNER_CLASS(CTuner_A67), .factory = 'A', .range = kRangeA59,
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 2, 1, 1, 0},
     .reapplyStandard = TRUE, .fm = kNoFM, .standards = {B, D, I, SB, SD, SL},
     .ops = {.tv = Shifted(250.0f), .tvStatus = kPllLockBit, .standard = &kDemodS4}},
    {.model = TNJ7752JFF_MK5, TUNER_CLASS(CTNJ7752JFF_MK5), .factory = 'A', .range = kRangeA68,
     .band = {0x21, 0x22, 0x28}, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 2, 3, 1, 0},
     .reapplyStandard = TRUE, .fm = FM(76000, 91000, 10700, 0x8A, 0x11, 4), .standards = kStdM_MJ_PM_PN,
     .ops = {.tvStatus = Demod(kAfcMapB, Steps), .standard = &kDemodS5, .fmAfterTuning = &kDemodFM2, .fmStatus = &kFMStatus2Traced}},
    {.model = TNF9935BDFF, .factory = 'A', .range = kRangeA62,
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = FALSE, .fm = kFMA62, .standards = kStdB_D_SB_SD_SK_SG},
    {.model = TNJ8852CFF, TUNER_CLASS(CTuner_A70), .factory = 'A', .range = kRangeA70,
     .band = {0x11, 0x12, 0x18}, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 2, 3, 1, 0},
     .reapplyStandard = TRUE, .fm = FM(87500, 108000, 10700, 0x8A, 0x21, 4), .standards = {B, D, I, SL, SB, SG, SD, SK},
     .ops = {.tvStatus = Demod(kAfcMapD, Steps), .standard = &kDemodS6, .fmAfterTuning = &kDemodFM2, .fmStatus = &kFMStatus2}},
    {.model = TNJ7357MF, .factory = 'A', .range = kRangeA57,
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = TRUE, .fm = kNoFM, .standards = {M}},
    {.model = LGM200T, TUNER_CLASS(CTuner_L72), .factory = 'L', .range = {49750, 147250, 425250, 863250, 38900},
     .band = kBands010208, .control = 0x8E, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 2, 3, 1, 0},
     .reapplyStandard = TRUE, .fm = kNoFM, .standards = {B, D, I, SB, SG, SD, SK}, .secondModel = 16,
     .ops = {.standard = &kDemodF1}},
    {.model = LGH200T, TUNER_CLASS(CTuner_L73), .factory = 'L', .range = kRangeT7,
     .band = kBands010208, .control = 0x8E, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 2, 3, 1, 0},
     .reapplyStandard = FALSE, .fm = kNoFM, .standards = kStdM_MJ_PM_PN},
    {.model = LGH202T, .factory = 'L', .range = kRangeT7,
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 2, 3, 1, 0},
     .reapplyStandard = FALSE, .fm = kNoFM, .standards = kStdM_MJ_PM_PN},
    {.model = LGS200T, TUNER_CLASS(CTuner_L75), .factory = 'L', .range = {48250, 140250, 423250, 855250, 38900},
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 2, 3, 1, 0},
     .reapplyStandard = TRUE, .fm = kNoFM, .standards = {B, D, I, SL},
     .ops = {.tvStatus = Demod(kAfcMapC, Steps), .standard = &kDemodS7}},
    {.model = XCEIVE3028, TUNER_CLASS(CTuner_E90), .factory = 'E', .range = kRangeE90,
     .band = kNoBands, .control = 0x00, .readAddr = 0xC3, .writeAddr = 0xC2, .afc = {4, 2, 1, 1, 0},
     .reapplyStandard = FALSE, .fm = kNoFM, .standards = kStdXceive, .secondModel = 0, .lockMask = 0x00},
    {.model = XCEIVE2028, TUNER_CLASS(CXCeive2028), .factory = 'E', .range = kRangeE90,
     .band = kNoBands, .control = 0x00, .readAddr = 0xC3, .writeAddr = 0xC2, .afc = {4, 2, 1, 1, 0},
     .reapplyStandard = FALSE, .fm = kNoFM, .standards = kStdXceive, .secondModel = 0, .lockMask = 0x00},
    {.model = PHILIPS1216, TUNER_CLASS(CTuner_P92), .factory = 'P', .range = kRangeP92,
     .band = kBands010204, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 2, 3, 1, 0},
     .reapplyStandard = TRUE, .fm = FM(87000, 107800, 10700, 0x88, 0x19, 4), .standards = {B, D, I, SL, SL1, SD, SK, SB, SG},
     .ops = {.tv = Clamped(33900, BySecam), .tvStatus = Demod(kAfcMapA, Summary), .standard = &kDemodS8}},
    {.model = FQ1216ME, TUNER_CLASS(CTuner_P93), .factory = 'P', .range = kRangeP92,
     .band = kBands010204, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 2, 3, 1, 0},
     .reapplyStandard = TRUE, .fm = kNoFM, .standards = kStdB_D_I_SL_SL1_SB_SG_SD_SK,
     .ops = {.tv = Clamped(0, BySecam), .tvStatus = Demod(kAfcMapB, Summary), .standard = &kDemodS9}},
    {.model = FQ1236F, TUNER_CLASS(CTuner_P94), .factory = 'P', .range = kRangeP94,
     .band = kBands010204, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = FALSE, .fm = kNoFM, .standards = kStdM_PM_PN,
     .ops = {.tvStatus = Demod(kAfcMapA, Summary), .standard = &kDemodF4}},
    {.model = PHILIPSTDA8275A, TUNER_CLASS(CTuner_P95), .factory = 'P', .range = kRangeT4,
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC3, .writeAddr = 0xC2, .afc = {4, 3, 2, 0, 1},
     .reapplyStandard = FALSE, .fm = kNoFM, .standards = {M, MJ, B, D, H, I, PM, PN, SB, SD, SG, SH, SL, SL1}},
    {.model = PHILIPSFQ1286, TUNER_CLASS(CTuner_P96), .factory = 'P', .range = {91250, 160000, 442000, 765250, 58750},
     .band = kBands010204, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = TRUE, .fm = kNoFM, .standards = kStdMJ, .secondModel = 0, .lockMask = 0x40, .currentStandard = MJ,
     .ops = {.tv = Clamped(0, Fixed, 0x50), .tvStatus = Demod(kAfcMapA, Summary), .standard = &kDemodF5}},
    {.model = FQ1216ME_5, TUNER_CLASS(CTuner_P97), .factory = 'P', .range = kRangeP92,
     .band = kBands010204, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 2, 3, 1, 0},
     .reapplyStandard = TRUE, .fm = kNoFM, .standards = kStdB_D_I_SL_SL1_SB_SG_SD_SK,
     .ops = {.tv = Clamped(), .tvStatus = Demod(kAfcMapC, Steps, kDemodAddress), .standard = &kDemodS9}},
    {.model = FM1236MK3, TUNER_CLASS(CTuner_P98), .factory = 'P', .range = kRangeP94,
     .band = kBands010204, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = FALSE, .fm = FM(87500, 108000, 10700, 0xCE, 0x01, 4), .standards = kStdM_PM_PN,
     .ops = {.tvStatus = Demod(kAfcMapA, Summary), .standard = &kDemodF4, .fmAfterTuning = &kDemodFM1, .fmStatus = &kFMStatus1}},
    {.model = PANOSONIC_ENGE4326D, TUNER_CLASS(CTuner_O100), .factory = 'O', .range = kRangeA68,
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 2, 3, 1, 0},
     .reapplyStandard = TRUE, .fm = kNoFM, .standards = kStdMJ,
     .ops = {.tvStatus = Demod(kAfcMapB, Steps), .standard = &kDemodO100}},
    {.model = FS5_1A5_BG1, .factory = 'C', .range = {48250, 140250, 423250, 863250, 38900},
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = FALSE, .fm = kNoFM, .standards = kStdB_SB_SG},
    {.model = FI1236MK2, .factory = 'P', .range = {55250, 160000, 454000, 801250, 45750},
     .band = kBandsA09030, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 2, 3, 1, 0},
     .reapplyStandard = TRUE, .fm = kNoFM, .standards = kStdM_MJ_N433},
    {.model = TNF9533BDF, .factory = 'A', .range = kRangeA60,
     .band = kBands010204, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = FALSE, .fm = kNoFM, .standards = {B, D, SB, SD, SK}},
    {.model = TNF9533DIF, .factory = 'A', .range = {49250, 160250, 464250, 863250, 38000},
     .band = kBands010204, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = FALSE, .fm = kNoFM, .standards = {I, D, SD, SK}},
    {.model = TNJ8352PF, TUNER_CLASS(CTuner_A132), .factory = 'A', .range = kRangeA70,
     .band = kBands010204, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 2, 3, 1, 0},
     .reapplyStandard = TRUE, .fm = kNoFM, .standards = kStdD_I_B_SB_SG_SD_SK,
     .ops = {.tvStatus = Demod(kAfcMapC, Steps), .standard = &kDemodS10}},
    {.model = TNF9535DIF, .factory = 'A', .range = kRangeG12,
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 2, 3, 1, 0},
     .reapplyStandard = FALSE, .fm = kNoFM, .standards = kStdD_I_SD_SK},
    {.model = TNF8022, .factory = 'A', .range = kRangeG12,
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = FALSE, .fm = kNoFM, .standards = kStdD_I_SD_SK},
    {.model = XCEIVE3028AF, TUNER_CLASS(CXCeive3028), .factory = 'E', .range = kRangeE90,
     .band = kNoBands, .control = 0x00, .readAddr = 0xC3, .writeAddr = 0xC2, .afc = {4, 2, 1, 1, 0},
     .reapplyStandard = FALSE, .fm = kNoFM, .standards = kStdXceive, .secondModel = 0, .lockMask = 0x00},
    {.model = XCEIVE3028SIF, TUNER_CLASS(CXCeive3028_SIF), .factory = 'E', .range = kRangeE90,
     .band = kNoBands, .control = 0x00, .readAddr = 0xC3, .writeAddr = 0xC2, .afc = {4, 2, 1, 1, 0},
     .reapplyStandard = FALSE, .fm = kNoFM, .standards = kStdXceive, .secondModel = 0, .lockMask = 0x00},
    {.model = TNF9835DIFF, TUNER_CLASS(CTuner_A138), .factory = 'A', .range = kRangeA58,
     .band = kBands010208, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 3, 2, 1, 0},
     .reapplyStandard = FALSE, .fm = kFMA62, .standards = {I, D}, .secondModel = 62},
    {.model = TNJ8355CF, TUNER_CLASS(CTuner_A139), .factory = 'A', .range = kRangeA70,
     .band = kBands010204, .control = 0xCE, .readAddr = 0xC1, .writeAddr = 0xC0, .afc = {4, 2, 3, 1, 0},
     .reapplyStandard = TRUE, .fm = kNoFM, .standards = {B, D, I, G, SL, SL1},
     .ops = {.standard = &kDemodA139}},
};

#undef TUNER_CLASS

// Where model's row stands in the table; the table's size for a model without one.
constexpr std::size_t TunerModuleRowIndex(long model)
{
    // A linear scan from the first row. It finds a model wherever it sits, so key order is not
    // needed for the lookup. If a model appeared twice, the first row would win.
    std::size_t index = 0;
    while (index < std::size(kRows) && kRows[index].model != model) ++index;
    // std::size(kRows) stands for "no row". Callers test against it rather than indexing directly,
    // since that index is one past the last row.
    return index;
}

}  // namespace tuner_rows

// The row of model Model, found while compiling: a model without a row stops the build here.
template <long Model>
constexpr const TunerModuleRow& TunerModuleRowOf()
{
    // Declaring the index constexpr forces the scan to run while compiling, once per Model
    // instantiated. It costs nothing at run time.
    constexpr std::size_t index = tuner_rows::TunerModuleRowIndex(Model);
    // The static_assert fails the build at the first module class whose model has no row, and the
    // message names the cause.
    static_assert(index < std::size(tuner_rows::kRows), "a tuner module class names a model without a row in kRows");
    // Returns a reference into the constexpr table, which has static storage, so the reference
    // stays valid for the whole program.
    return tuner_rows::kRows[index];
}

// Every CTunerModule<Model> passes its own row to CPllTunerModule. The classes that inherit this
// constructor (CTuner_P92, P97, A139, O100) therefore get the row of their template argument; for
// example, CTuner_P92 gets the PHILIPS1216 row.
template <long Model>
CTunerModule<Model>::CTunerModule(CCustomDataAccess* pAccess) : CPllTunerModule(pAccess, TunerModuleRowOf<Model>())
{
}
