// SPDX-License-Identifier: GPL-3.0-or-later
// The runner's JSON pieces: texts that survive any character and numbers that give back
// the same 32-bit float.
#include "cli/json_report.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

using namespace tarnwick;
using namespace tarnwick::cli;
using namespace Qt::Literals::StringLiterals;

TEST(JsonReport, StringsRoundTripThroughAJsonParser)
{
    const QString nasty = u"\"\\/\r\n\t\b\f\u0000\u0001\u001fЁж😀 %1 %2"_s;
    const QByteArray json = (u"["_s + jsonString(nasty) + u"]"_s).toUtf8();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.toStdString();
    EXPECT_EQ(doc.array()[0].toString(), nasty);
}

TEST(JsonReport, NumbersHaveNineSignificantDigits)
{
    struct Case
    {
        float value;
        QString json;
    };
    for (const Case& c : {Case{5, u"5"_s}, Case{-0.5f, u"-0.5"_s}, Case{0.1f, u"0.100000001"_s},
                          Case{16777216, u"16777216"_s}, Case{1e30f, u"1.00000002e+30"_s},
                          Case{std::numeric_limits<float>::infinity(), u"\"inf\""_s},
                          Case{-std::numeric_limits<float>::infinity(), u"\"-inf\""_s},
                          Case{std::numeric_limits<float>::quiet_NaN(), u"\"nan\""_s}}) {
        EXPECT_EQ(jsonNumber(c.value), c.json) << c.value;
    }
    // Nine digits give back exactly the float that was written.
    for (float f : {0.1f, 1.0f / 3, 123456.789f, 3.4e38f, 1.17549435e-38f})
        EXPECT_EQ(jsonNumber(f).toFloat(), f);
}
