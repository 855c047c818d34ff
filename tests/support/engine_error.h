// Checks on the engine's errors.
//
//   EXPECT_ENGINE_ERROR(s.canonize(), taille_incorrecte, size_code::exponent_range);
//   ASSERT_ENGINE_ERROR(q.assign(n, ms, poly::raw), mem_limite, memory_code::size_limit);
//   EXPECT_ENGINE_ERROR_WHAT(star(p), taille_incorrecte, size_code::not_periodic, "star");
// pass when the statement throws that class with that code (and, for _WHAT, a what()
// holding the text); on failure they say what happened instead: no exception, or the
// class, code and message of the one thrown.
//   EXPECT_THROW_WHAT(stmt, "index outside the matrix");
// passes when the statement throws any std::exception whose what() is exactly the text.
//
//   test::engine_error([&] { ... })   "" when f returns, "mem_limite 0: <what()>" when it
//                                     throws an engine error (others pass through)
//   test::caught<mem_limite>(f)       the error of that class thrown by f, or nullopt
//   ASSERT_TRUE(test::returns_or_raises<taille_incorrecte>(f, size_code::exponent_range))
//                                     f returns (its own checks inside), or throws that error
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <type_traits>

#include <quorvane/errors.h>

namespace quorvane::test {

// "taille_incorrecte 2: <what()>", "mem_limite 0: <what()>", or "std::exception: <what()>"
// for any other exception.
std::string describe(const std::exception& x);

template <class E>
constexpr const char* error_name() {
    if constexpr (std::is_same_v<E, taille_incorrecte>) return "taille_incorrecte";
    else return "mem_limite";
}

template <class F>
std::string engine_error(F&& f) {
    try {
        f();
        return "";
    } catch (const error& x) {
        return describe(x);
    }
}

template <class E, class F>
std::optional<E> caught(F&& f) {
    try {
        f();
    } catch (const E& x) {
        return x;
    }
    return std::nullopt;
}

template <class E, class Code, class F>
::testing::AssertionResult raises(const char* statement, F&& f, Code code, const char* part = nullptr) {
    const std::int32_t want = static_cast<std::int32_t>(code);
    auto expected = [&] {
        std::string s = std::string(error_name<E>()) + " " + std::to_string(want);
        return part ? s + " with \"" + part + "\" in its message" : s;
    };
    try {
        f();
    } catch (const E& x) {
        if (x.code == want && (!part || std::string(x.what()).find(part) != std::string::npos))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << statement << " threw " << describe(x) << ", not " << expected();
    } catch (const std::exception& x) {
        return ::testing::AssertionFailure() << statement << " threw " << describe(x) << ", not " << expected();
    }
    return ::testing::AssertionFailure() << statement << " threw nothing, not " << expected();
}

inline ::testing::AssertionResult throws_what(const char* statement, auto&& f, const std::string& text) {
    try {
        f();
    } catch (const std::exception& x) {
        if (x.what() == text) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << statement << " threw " << describe(x) << ", not \"" << text << "\"";
    }
    return ::testing::AssertionFailure() << statement << " threw nothing, not \"" << text << "\"";
}

// For results that may lie past a limit: either f returns, or it throws E with that code.
template <class E, class Code, class F>
::testing::AssertionResult returns_or_raises(F&& f, Code code) {
    bool returned = false;
    ::testing::AssertionResult r = raises<E>("the computation", [&] {
        f();
        returned = true;
    }, code);
    return returned ? ::testing::AssertionSuccess() : r;
}

}  // namespace quorvane::test

#define EXPECT_ENGINE_ERROR(statement, E, code) \
    EXPECT_TRUE(::quorvane::test::raises<E>(#statement, [&] { statement; }, code))
#define ASSERT_ENGINE_ERROR(statement, E, code) \
    ASSERT_TRUE(::quorvane::test::raises<E>(#statement, [&] { statement; }, code))
#define EXPECT_ENGINE_ERROR_WHAT(statement, E, code, part) \
    EXPECT_TRUE(::quorvane::test::raises<E>(#statement, [&] { statement; }, code, part))
#define EXPECT_THROW_WHAT(statement, text) \
    EXPECT_TRUE(::quorvane::test::throws_what(#statement, [&] { statement; }, text))
