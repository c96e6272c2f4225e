/*
 * Checks storage order, in-place inversion, products and transposition of TMatrix. Storage order
 * matters to the other tests, since m(r, c) and the flat m[i] are used side by side. Both
 * inverse() and transpose() overwrite the matrix they are called on, while transposed() returns a
 * new one.
 */
#include "lib/math/TMatrix.h"

#include <gtest/gtest.h>

using Matrix2 = math::TMatrix<float, 2, 2>;

namespace {

// Takes the values row by row, as a matrix is written on paper, whatever the storage order.
Matrix2 make2(float a, float b, float c, float d) {
    Matrix2 m;
    m(0, 0) = a;
    m(0, 1) = b;
    m(1, 0) = c;
    m(1, 1) = d;
    return m;
}

}  // namespace

TEST(TMatrixTest, StoresColumnByColumn) {
    const Matrix2 m = make2(1, 2, 3, 4);
    EXPECT_EQ(m[0], 1);
    EXPECT_EQ(m[1], 3);
    EXPECT_EQ(m[2], 2);
    EXPECT_EQ(m[3], 4);
}

TEST(TMatrixTest, InversionOfInvertibleMatrices) {
    struct Case {
        Matrix2 in, inverse;
    };
    // The last row has determinant 1 * 4 - 2 * 3 = -2, so its inverse is (4, -2, -3, 1) / -2.
    const Case cases[] = {
        {make2(2, 0, 0, 4), make2(0.5f, 0, 0, 0.25f)},
        {make2(0, 1, 1, 0), make2(0, 1, 1, 0)},  // needs a column swap
        {make2(1, 2, 3, 4), make2(-2, 1, 1.5f, -0.5f)},
    };
    for (const Case& c : cases) {
        Matrix2 m = c.in;
        ASSERT_TRUE(m.inverse());
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(m[i], c.inverse[i], 1e-6);
    }
}

TEST(TMatrixTest, InversionOfSingularMatrixStopsAndReportsFalse) {
    Matrix2 zero;
    EXPECT_FALSE(zero.inverse());
    EXPECT_EQ(zero, Matrix2());

    // Stops at the second pivot with the values it holds then.
    Matrix2 m = make2(1, 0, 0, 0);
    EXPECT_FALSE(m.inverse());
    EXPECT_EQ(m, make2(1, 0, 0, 0));
}

TEST(TMatrixTest, InversionOfLargerMatrixGivesIdentityProduct) {
    math::TMatrix<float, 6, 6> m;
    // The offsets run from -2 to 2, so the diagonal stays at 8 or more and outweighs the rest of
    // its row; the matrix is therefore invertible.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            m(r, c) = (r == c ? 10.0f : 0.0f) + float((r * 7 + c * 3) % 5) - 2.0f;
    // Inverts a copy, because the original is still needed for the product.
    math::TMatrix<float, 6, 6> inv = m;
    ASSERT_TRUE(inv.inverse());
    const auto product = m * inv;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_NEAR(product(r, c), r == c ? 1.0f : 0.0f, 1e-5);
}

TEST(TMatrixTest, ProductsAndTransposition) {
    math::TMatrix<float, 2, 3> a;
    for (int i = 0; i < 6; ++i)
        a[i] = float(i + 1);  // columns (1,2), (3,4), (5,6)
    const math::TMatrix<float, 3, 2> at = a.transposed();
    EXPECT_EQ(at(2, 1), a(1, 2));
    const Matrix2 aat = a * at;
    EXPECT_FLOAT_EQ(aat(0, 0), 1 + 9 + 25);
    EXPECT_FLOAT_EQ(aat(0, 1), 2 + 12 + 30);

    // The vector (1, 0, -1) takes column 0 minus column 2: (1 - 5, 2 - 6).
    const math::TVector<float, 2> v = a * math::TVector<float, 3>(1, 0, -1);
    EXPECT_EQ(v, (math::TVector<float, 2>(-4, -4)));

    Matrix2 m = make2(1, 2, 3, 4);
    m.transpose();
    EXPECT_EQ(m, make2(1, 3, 2, 4));
    m.transpose();
    EXPECT_EQ(m, make2(1, 2, 3, 4));
}
