// The umbrella header alone is enough for a program, and the version it announces is the
// library's.
#include <quorvane/quorvane.h>

#include <gtest/gtest.h>

#include <string>

TEST(Version, MacrosAndLibraryAgree) {
    const std::string parts = std::to_string(QUORVANE_VERSION_MAJOR) + "." + std::to_string(QUORVANE_VERSION_MINOR) +
                              "." + std::to_string(QUORVANE_VERSION_PATCH);
    EXPECT_EQ(parts, QUORVANE_VERSION_STRING);
    EXPECT_EQ(std::string(quorvane::version()), QUORVANE_VERSION_STRING);
}

TEST(Version, UmbrellaHeaderOffersTheOperators) {
    using namespace quorvane;
    smatrix A(1, 1), B(1, 1), C(1, 1);
    A(0, 0) = series(gd(1, 3));
    B(0, 0) = series(gd(0, 2));
    C(0, 0) = series(gd::unit());
    EXPECT_EQ(to_string(C * star(A) * B), "[1,1] (d^2)(g^1d^3)*");
    EXPECT_EQ(to_string(C * star(A) * B, text_form::full), "[1,1] eps+(g^0d^2)[g^1d^3]*");
}
