/*
 * Checks a value that holds one of two cases, from construction through folding and mapping to
 * comparison and text. Result, with a QString on the left and an int on the right, serves most
 * checks. Other instantiations appear where the right type has to change, where both sides share a
 * type, or where the right side carries no data.
 */
#include "../../support/qt_printers.h"
#include "shell/either.h"

#include <gtest/gtest.h>

using quorvantis::shell::Either;
using quorvantis::shell::Left;
using quorvantis::shell::Right;

namespace {
namespace QV_UNIT_ID {

using Result = Either<QString, int>;

TEST(Either, HoldsExactlyOneCase) {
    const Result failure = Left{QStringLiteral("refusé")};
    const Result success = Right{42};
    EXPECT_FALSE(failure.isRight());
    EXPECT_TRUE(success.isRight());
    EXPECT_EQ(failure.fold([](const QString& m) { return m; }, [](int) { return QStringLiteral("ok"); }),
              QStringLiteral("refusé"));
    EXPECT_EQ(success.fold([](const QString&) { return -1; }, [](int v) { return v; }), 42);
}

TEST(Either, MapRightLeavesALeftAloneWithoutCallingTheFunction) {
    int calls = 0;
    // Counts its calls, since the returned value alone could not show that a Left skipped the
    // function.
    const auto doubled = [&](int v) {
        ++calls;
        return v * 2.5;
    };
    const Either<QString, double> fromLeft = Result(Left{QStringLiteral("e")}).mapRight(doubled);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(fromLeft, (Either<QString, double>(Left{QStringLiteral("e")})));
    // 2 * 2.5 is exactly 5.0 in binary, so plain equality is enough here.
    EXPECT_EQ(Result(Right{2}).mapRight(doubled), (Either<QString, double>(Right{5.0})));
    EXPECT_EQ(calls, 1);
}

TEST(Either, EqualityAndTextForm) {
    EXPECT_EQ(Result(Right{1}), Result(Right{1}));
    EXPECT_NE(Result(Right{1}), Result(Right{2}));
    // Same type on both sides: the case still counts.
    using Same = Either<QString, QString>;
    EXPECT_NE(Same(Left{QStringLiteral("x")}), Same(Right{QStringLiteral("x")}));
    EXPECT_EQ(Result(Left{QStringLiteral("refusé")}).toString(), QStringLiteral("Left(refusé)"));
    EXPECT_EQ(Result(Right{7}).toString(), QStringLiteral("Right(7)"));
    EXPECT_EQ((Either<QString, std::monostate>(Right{std::monostate{}})).toString(),
              QStringLiteral("Right(null)"));
}

} // namespace QV_UNIT_ID
} // namespace
