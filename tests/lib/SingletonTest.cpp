/*
 * Checks the life cycle of Singleton: construction on first use, registration, and release on
 * destruction. Each helper type has its own registration, so the tests do not disturb one another
 * as long as a type's instance is gone or expected when the next test uses it. The counters in the
 * helpers are static and never reset.
 */
#include "lib/Singleton.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "lib/ClassException.h"

namespace {

struct Counted : Singleton<Counted> {
    Counted() { ++constructions; }
    static int constructions;
};
int Counted::constructions = 0;

struct FailsOnce : Singleton<FailsOnce> {
    FailsOnce() {
        // The count goes up before the throw, so the second attempt sees 1 and succeeds.
        if (attempts++ == 0)
            throw std::runtime_error("first construction fails");
    }
    static int attempts;
};
int FailsOnce::attempts = 0;

struct Base {
    virtual ~Base() = default;
    int value = 7;
};
// The singleton base after another polymorphic base, as the player agent has it.
struct Derived : Base, Singleton<Derived> {};

struct HeapMade : Singleton<HeapMade> {};

}  // namespace

TEST(SingletonTest, GetSingletonConstructsOnceAndReturnsSameObject) {
    Counted& a = Counted::GetSingleton();
    Counted& b = Counted::GetSingleton();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(Counted::constructions, 1);
    EXPECT_TRUE(Counted::isRegistered());
}

TEST(SingletonTest, ThrowingConstructorLeavesNothingRegisteredAndIsRetried) {
    EXPECT_THROW(FailsOnce::GetSingleton(), std::runtime_error);
    EXPECT_FALSE(FailsOnce::isRegistered());
    FailsOnce& made = FailsOnce::GetSingleton();
    EXPECT_TRUE(FailsOnce::isRegistered());
    EXPECT_EQ(&made, &FailsOnce::GetSingleton());
    // One failed and one successful construction; the later GetSingleton call adds none.
    EXPECT_EQ(FailsOnce::attempts, 2);
}

TEST(SingletonTest, WorksAfterAnotherPolymorphicBase) {
    Derived& d = Derived::GetSingleton();
    EXPECT_EQ(d.value, 7);
    EXPECT_TRUE(Derived::isRegistered());
}

TEST(SingletonTest, DeletingHeapInstanceClearsRegistration) {
    auto* first = new HeapMade;
    EXPECT_TRUE(HeapMade::isRegistered());
    // HeapMade is used again by the death test, whose first instance must find nothing registered.
    delete first;
    EXPECT_FALSE(HeapMade::isRegistered());
    auto* second = new HeapMade;  // passes the guard again
    delete second;
}

TEST(SingletonDeathTest, SecondInstanceEndsTheProcess) {
    // The block runs in a child process, so the abort does not end the test run. The last argument
    // is a pattern searched for in the child's stderr.
    EXPECT_DEATH(
        {
            HeapMade first;
            HeapMade second;
        },
        "!ms_Singleton");
}

TEST(ClassExceptionTest, CarriesItsMessageExactly) {
    struct Thrower {};
    for (const std::string text : {"", "Connect failed (connect()): Connection refused"}) {
        try {
            throw ClassException<Thrower>(text);
        } catch (const ClassException<Thrower>& e) {
            EXPECT_EQ(std::string(e.what()), text);
        }
    }
}
