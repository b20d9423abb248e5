// The product and tuner tables the writer fills and hands out.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "dunmorra/EppromWriter.h"

namespace {

// Exposes the fillers, which the writer keeps to itself.
class RefillingWriter : public CEppromWriter {
public:
    using CEppromWriter::FillDeque;
    using CEppromWriter::FillProduct;
    using CEppromWriter::FillProductDeq;
    using CEppromWriter::FillTuner;
    using CEppromWriter::GetFactoryFromModel;
};

// Collects the first member of each entry in table order. Comparing the result with a vector
// therefore checks both which keys a table holds and the order it holds them in. The table needs
// size() and an operator[] that returns something with a first member.
template <class Table>
std::vector<int> Keys(const Table& table) {
    std::vector<int> keys;
    for (size_t i = 0; i < table.size(); ++i) keys.push_back(table[i].first);
    return keys;
}

}  // namespace

// Both tuner tables hold the same 67 models, but in different orders. The name table puts model
// 134 straight after 58, while the subsystem table puts it between 65 and 100. The whole vectors
// are compared, so any move of a single entry fails the test.
TEST(Tables, TunerTablesHoldSixtySevenModelsInTheirOwnOrders) {
    CEppromWriter writer;
    const std::vector<int> subsystemOrder = {
        0,  1,  2,  3,  4,  5,   10,  11, 12,  13,  32,  33,  34,  35,  50,  52,  53,  54,  55,  56, 57, 58, 92,
        93, 14, 15, 72, 73, 17,  59,  60, 61,  62,  94,  63,  74,  95,  96,  64,  65,  134, 100, 66, 97, 98, 67,
        71, 75, 68, 110, 69, 70, 130, 131, 132, 133, 90, 91, 135, 136, 137, 138, 9, 8, 7, 111, 139};
    const std::vector<int> nameOrder = {
        0,  1,  2,  3,  4,  5,  10, 11,  12, 13, 32,  33, 34,  35,  50,  52,  53,  54,  55,  56,  57, 58, 134,
        92, 93, 14, 15, 72, 73, 17, 59,  60, 61, 62,  94, 63,  74,  95,  96,  64,  65,  100, 66,  97, 98, 67,
        71, 75, 68, 110, 69, 70, 130, 131, 132, 133, 90, 91, 135, 136, 137, 138, 9, 8, 7, 111, 139};
    EXPECT_EQ(Keys(writer.GetModel2ID()), subsystemOrder);
    EXPECT_EQ(Keys(writer.GetTuner2Str()), nameOrder);

    std::string name;
    // On a hit, Find writes the stored text into the out string and returns true. The stored text
    // is the enumerator's own spelling for each of these three.
    EXPECT_TRUE(writer.GetTuner2Str().Find(PHILIPSTDA8275A, name));
    EXPECT_EQ(name, "PHILIPSTDA8275A");
    EXPECT_TRUE(writer.GetTuner2Str().Find(PANOSONIC_ENGE4326D, name));
    EXPECT_EQ(name, "PANOSONIC_ENGE4326D");
    EXPECT_TRUE(writer.GetTuner2Str().Find(TNF9533DIF, name));
    EXPECT_EQ(name, "TNF9533DIF");
}

// The second member of each entry is the subsystem byte. The map collects only the entries where
// that byte differs from the model. Model 1 maps to 17 and 72 maps to 16, while 54 and 56 swap, as
// do 55 and 57.
TEST(Tables, SubsystemIdIsTheModelButForSixModelsAndNeverOne) {
    CEppromWriter writer;
    const CEppromWriter::CModel2ID& table = writer.GetModel2ID();
    std::map<int, int> differing;
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].first != table[i].second) differing[table[i].first] = table[i].second;
        EXPECT_NE(table[i].second, 1) << "a subsystem byte of 1 marks product 5";
    }
    EXPECT_EQ(differing, (std::map<int, int>{{1, 17}, {54, 56}, {55, 57}, {56, 54}, {57, 55}, {72, 16}}));

    // The preset 77 shows that a Find that misses leaves its out value untouched. Models 6, 16 and
    // 99 appear in neither order above.
    TunerSubSystemID id = 77;
    for (int model : {6, 16, 99}) {
        EXPECT_FALSE(table.Find(TUNER_MODEL(model), id));
        EXPECT_EQ(id, 77);
    }
}

// There are 38 names but only 36 IDs: one named type has no ID, so its Find misses. Type 37 has no
// name, and the missed Find leaves the previous name in place. The ID table is not sorted by type:
// 60 sits between 28 and 29, and 33 comes before 32.
TEST(Tables, ProductTablesNameEveryTypeAndPublishTheProductIDs) {
    CEppromWriter writer;
    EXPECT_EQ(writer.GetProduct2Str().size(), 38u);
    EXPECT_EQ(writer.GetProduct2ID().size(), 36u);
    std::string name;
    EXPECT_TRUE(writer.GetProduct2Str().Find(PRODUCT_UNKNOWN, name));
    EXPECT_EQ(name, "Unknown");
    EXPECT_TRUE(writer.GetProduct2Str().Find(PRODUCT_KESHAR, name));
    EXPECT_EQ(name, "Keshar A+D");
    EXPECT_TRUE(writer.GetProduct2Str().Find(PRODUCT_PARNISH, name));
    EXPECT_EQ(name, "Parnish");
    EXPECT_FALSE(writer.GetProduct2Str().Find(EMProductType(37), name));
    EXPECT_EQ(name, "Parnish");

    // As with the tuners, the preset 5 stays when the type has no ID. IDs found are not the type
    // numbers: they are 0x83 and 0x34 here.
    EMProductID id = 5;
    EXPECT_FALSE(writer.GetProduct2ID().Find(PRODUCT_PARNISH, id));
    EXPECT_EQ(id, 5);
    EXPECT_TRUE(writer.GetProduct2ID().Find(PRODUCT_KESHAR, id));
    EXPECT_EQ(id, 0x83);
    EXPECT_TRUE(writer.GetProduct2ID().Find(PRODUCT_DALVREN, id));
    EXPECT_EQ(id, 0x34);
    EXPECT_EQ(Keys(writer.GetProduct2ID()),
              (std::vector<int>{4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 20, 22, 23, 24, 25, 26, 27,
                                28, 60, 29, 30, 31, 33, 32, 34, 35, 70, 80, 65, 36, 39, 38, 81, 82, 84}));
}

// The constructor has already filled all four tables, so the sizes are taken first. Refilling the
// pair tables leaves their sizes unchanged. FillProduct and FillTuner append a second copy of the
// names, doubling each name table.
TEST(Tables, PairTablesFillOnceNameTablesAppendAgain) {
    RefillingWriter writer;
    const size_t tuners = writer.GetModel2ID().size(), products = writer.GetProduct2ID().size();
    const size_t tunerNames = writer.GetTuner2Str().size(), productNames = writer.GetProduct2Str().size();
    writer.FillDeque();
    writer.FillProductDeq();
    EXPECT_EQ(writer.GetModel2ID().size(), tuners);
    EXPECT_EQ(writer.GetProduct2ID().size(), products);
    writer.FillProduct();
    writer.FillTuner();
    EXPECT_EQ(writer.GetProduct2Str().size(), 2 * productNames);
    EXPECT_EQ(writer.GetTuner2Str().size(), 2 * tunerNames);
}

// GetFactoryFromModel always writes a letter, and writes TUNER_FACTORY_NONE when there is none.
// MODEL_UNKNOWN returns true with NONE. Each value in the loop is absent from the tuner tables and
// returns false. The letter is reset to T before each call, so the write of NONE can be seen.
TEST(Tables, FactoryLetterIsKnownForEveryListedModelOnly) {
    RefillingWriter writer;
    TUNER_FACTORY letter = TUNER_FACTORY_T;
    EXPECT_TRUE(writer.GetFactoryFromModel(letter, MODEL_UNKNOWN));
    EXPECT_EQ(letter, TUNER_FACTORY_NONE);
    for (int model : {6, 16, 18, 31, 36, 49, 51, 76, 89, 99, 101, 109, 112, 129, 140, 255}) {
        letter = TUNER_FACTORY_T;
        EXPECT_FALSE(writer.GetFactoryFromModel(letter, TUNER_MODEL(model))) << model;
        EXPECT_EQ(letter, TUNER_FACTORY_NONE);
    }
    // Listed models each get their own letter, and the three checked here give E, C and D.
    EXPECT_TRUE(writer.GetFactoryFromModel(letter, XCEIVE3028SIF));
    EXPECT_EQ(letter, TUNER_FACTORY_E);
    EXPECT_TRUE(writer.GetFactoryFromModel(letter, FS5_1A5_BG1));
    EXPECT_EQ(letter, TUNER_FACTORY_C);
    EXPECT_TRUE(writer.GetFactoryFromModel(letter, TDVBC));
    EXPECT_EQ(letter, TUNER_FACTORY_D);
}
