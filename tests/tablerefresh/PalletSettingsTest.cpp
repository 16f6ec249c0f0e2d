#include "PalletSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(PalletSettings, Grammar)
{
    const struct {
        QString text;
        QString codes;
        int count;
        QStringList withServices;
        QStringList withoutServices;
    } cases[] = {
        // The demo's settings: free text under each head.
        {"###\nA12 STORITVE\nPaleta urgence: storitve gredo zraven\n###\n12\nInterna paleta, brez storitev\n###\nB7 STORITVE",
         "A12,12,B7,", 3, {"A12", "B7"}, {"12", "Paleta", "A1"}},
        // Without "###" only the first line is a head, and no pallet gets its services.
        {"P12 STORITVE\nP13 STORITVE\n", "P12,", 0, {}, {"P12", "P13"}},
        // The mark is the upper-case word, anywhere in the head.
        {"###\nP12 storitve", "P12,", 1, {}, {"P12"}},
        {"###\nP12 (STORITVE)\n###\nP13STORITVE", "P12,P13STORITVE,", 2, {"P12", "P13STORITVE"}, {"P13"}},
        // Trailing blanks and carriage returns go; a leading blank leaves the head without a code.
        {"###   \r\nP12 STORITVE  \r\n###\n  P13 STORITVE", "P12,", 2, {"P12"}, {"P13"}},
        // A head before the first "###" is listed but never marked.
        {"P1 STORITVE\n###\nP2 STORITVE\n", "P1,P2,", 1, {"P2"}, {"P1"}},
        // The first block of a code decides.
        {"###\nP1\n###\nP1 STORITVE", "P1,P1,", 2, {}, {"P1"}},
        // A closing "###" opens an empty block.
        {"###\nP1 STORITVE\n###", "P1,", 2, {"P1"}, {}},
        {"", "", 0, {}, {}},
    };
    for (const auto& c : cases) {
        const PalletSettings settings = ParsePalletSettings(c.text);
        EXPECT_EQ(settings.codes, c.codes) << c.text.toStdString();
        EXPECT_EQ(settings.count, c.count) << c.text.toStdString();
        for (const QString& code : c.withServices)
            EXPECT_TRUE(settings.withServices(code)) << c.text.toStdString() << " / " << code.toStdString();
        for (const QString& code : c.withoutServices)
            EXPECT_FALSE(settings.withServices(code)) << c.text.toStdString() << " / " << code.toStdString();
    }
}

TEST(PalletSettings, KeepsEveryBlockBeyondNinetyNine)
{
    QString text;
    QString codes;
    for (int block = 1; block <= 150; ++block) {
        text += QStringLiteral("###\nP%1%2\n").arg(block).arg(block % 2 ? QStringLiteral(" STORITVE") : QString());
        codes += QStringLiteral("P%1,").arg(block);
    }
    const PalletSettings settings = ParsePalletSettings(text);
    EXPECT_EQ(settings.count, 150);
    EXPECT_EQ(settings.codes, codes);
    EXPECT_TRUE(settings.withServices("P149"));
    EXPECT_FALSE(settings.withServices("P150"));
}

} // namespace
