#include "core/worldmodel/SelfLocalization.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lib/math/Angle.h"
#include "lib/math/TransMatrix.h"

namespace core {

namespace {

using Vector3d = math::TVector<double, 3>;
using Matrix3d = math::TMatrix<double, 3, 3>;
using Vector2d = math::TVector<double, 2>;
using Vision = perception::Vision;

/** Below this the flags count as lying on one line seen from above, and two y as equal. */
constexpr double kDegenerate = 0.0001;
/**
 * Below this ratio of the volume spanned by the vectors from the camera to three flags to the
 * product of their lengths, the camera lies in the flags' plane for all the rotation can tell.
 * Seen from the field the ratio stays far above: about 0.05 for the robot of the recordings
 * (3 m into its own half, the far goal line's flags), 0.005 for a camera at the own goal seeing
 * a post pair and a corner flag of the far goal line, 0.009 for a camera 5 cm above the centre
 * spot seeing three corner flags.
 */
constexpr double kMinRotationVolume = 1e-4;
/**
 * The server's distance noise is Gaussian with a standard deviation of 0.0965 percent of the
 * distance: a distance error of e percent has the log-likelihood -e^2 / (2 x 0.0965^2).
 */
constexpr double kDistanceLogLikelihood = -53.692715;
/** That noise's standard deviation per metre of distance. */
constexpr double kDistanceNoise = 0.000965;
/** The variance of a distance's rounding to centimetres in the message, m^2. */
constexpr double kRoundingVariance = 0.01 * 0.01 / 12.0;

Vector3d toDouble(const math::Vector3f& v) {
    return Vector3d(static_cast<double>(v.x()), static_cast<double>(v.y()), static_cast<double>(v.z()));
}

math::Vector3f toFloat(const Vector3d& v) {
    return math::Vector3f(static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z()));
}

int sign(double v) {
    return (v > 0) - (v < 0);
}

/** The direction of a rotation's forward (local y) axis over the ground, degrees. */
float headingOf(const math::Matrix3f& r) {
    return math::atan2Deg(r(1, 1), r(0, 1));
}

/**
 * Below this length of the forward axis over the ground the camera looks (nearly) straight up
 * or down, and its heading says little.
 */
constexpr float kMinHorizontalForward = 0.2f;

bool hasHeading(const math::Matrix3f& r) {
    return std::hypot(r(0, 1), r(1, 1)) >= kMinHorizontalForward;
}

double determinant(const Matrix3d& m) {
    return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
           m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

/** v with its speed over the ground and up or down each held to the robot's. */
math::Vector3f limitSpeed(math::Vector3f v) {
    const float ground = std::hypot(v.x(), v.y());
    if (ground > SelfLocalization::kMaxSpeed) {
        const float scale = SelfLocalization::kMaxSpeed / ground;
        v.x() *= scale;
        v.y() *= scale;
    }
    v.z() = std::clamp(v.z(), -SelfLocalization::kMaxSpeed, SelfLocalization::kMaxSpeed);
    return v;
}

bool isFiniteMatrix(const math::Matrix3f& m) {
    for (std::size_t k = 0; k < 9; ++k)
        if (!std::isfinite(m[k]))
            return false;
    return true;
}

/** The entry of fid, or zero when the map lacks it. */
const math::Vector3f& reading(const std::map<Vision::FID, math::Vector3f>& readings, Vision::FID fid) {
    static const math::Vector3f zero;
    const auto it = readings.find(fid);
    return it == readings.end() ? zero : it->second;
}

}  // namespace

int SelfLocalization::collectFlags(const Vision& vision, FID (&flags)[8]) {
    int n = 0;
    for (const auto& entry : vision.mObjectRelPos) {
        if (!Vision::isStaticFlag(entry.first))
            break;  // the static flags are the lowest identifiers
        flags[n++] = entry.first;
    }
    return n;
}

void SelfLocalization::localization(const Input& in, LocalizationState& state) {
    Vision::FID flags[8];
    const int n = in.vision ? collectFlags(*in.vision, flags) : 0;
    const float height = in.body ? in.body->height : kCameraHeight;
    state.mRotationFresh = false;

    std::optional<Vector3f> fix;
    if (n == 2)
        fix = calcVisionSensorPositionWith2Flags(*in.vision, height);
    else if (n >= 3)
        fix = calcVisionSensorPosition(*in.vision);
    if (fix && n >= 3 && in.body && math::isFinite(*fix))
        fix = refineAtHeight(*in.vision, *fix, height);
    if (fix && !(math::isFinite(*fix) && isOnField(*fix)))
        fix.reset();

    // A yaw solved without the body (the robot in the air, or lying) is the torso's: the level
    // frame keeps it once a foot bears weight again, until a fix turns it.
    if (in.body && !mBodyYaw && mHadRotation && std::isfinite(in.bodyAngles[2])) {
        mBodyYaw = in.bodyAngles[2];
        mYawWithoutBody = true;
    }
    const std::optional<Vector3f> stepped = stepOverFoot(in);

    // The fixes of a robot at rest are of one place; so are those of a robot whose bearing foot
    // stays on the ground, once each is moved by what the camera moved over that foot since.
    // Leaving the ground starts the average again.
    const bool still = in.body && in.still;
    const bool resting = still || stepped.has_value();
    if (!resting)
        mRestingFix.reset();
    else if (stepped)
        mRestingFix.shift(RestingFix::Vector2d(stepped->x(), stepped->y()));
    if (!still)
        mYawSum = Vector2d();

    // Two flags that fix nothing count as too few.
    if (n <= 1 || (n == 2 && !fix)) {
        if (stepped) {
            // The camera moves as it does over the foot that stays on the ground.
            if (state.mIntegrationCount == 0)
                mIntePos = state.mMyVisionPos;
            mIntePos = clampToField(mIntePos + *stepped);
            if (still) {
                mInteVel = Vector3f();
                state.mMyVel = Vector3f();
            }
            ++state.mIntegrationCount;
            state.mDeadReckoningPos = mIntePos;
        } else if (still) {
            // Nothing moves the robot over the ground: the place of the last fix or step holds.
            if (state.mIntegrationCount == 0)
                mIntePos = state.mMyVisionPos;
            mInteVel = Vector3f();
            state.mMyVel = Vector3f();
            ++state.mIntegrationCount;
            state.mDeadReckoningPos = mIntePos;
        } else if (in.body) {
            // The tilt from the body; the yaw, which only turns the horizontal acceleration,
            // from the last fix, or the body angles before one.
            const float yaw = mBodyYaw ? *mBodyYaw : in.bodyAngles[2];
            state.mDeadReckoningPos = calMyGlobalPosByInte(
                math::TransMatrix<float>::rotZ(yaw) * in.body->torsoLevelRotation, in.acc, state);
        } else {
            state.mDeadReckoningPos = calMyGlobalPosByInte(in.bodyAngles, in.acc, state);
        }
        if (in.body)
            state.mDeadReckoningPos.z() = height;
        if (in.vision)
            state.mMyVisionPos = state.mDeadReckoningPos;
        // One flag far enough off turns the heading from the dead-reckoned place: its bearing
        // errs by the place's error over the flag's distance, a few degrees, where the heading
        // of the last fix may be a whole turn behind.
        if (n == 1 && in.body && mBodyYaw && in.headSteady && hasHeading(in.body->levelRotation) &&
            reading(in.vision->mObjectPol, flags[0])[0] >= kOneFlagYawDistance) {
            if (const std::optional<float> yaw =
                    yawFromBearings(*in.vision, state.mDeadReckoningPos, in.body->levelRotation))
                mBodyYaw = restingYaw(*yaw, still);
        }
    } else if (fix) {
        Vector3f p = *fix;
        if (in.body)
            p.z() = height;
        const Vector3f fromBelief = p - state.mDeadReckoningPos;
        const bool jump = std::hypot(fromBelief.x(), fromBelief.y()) > kJumpDistance;
        if (jump) {
            mRestingFix.reset();
            mYawSum = Vector2d();
        }
        if (resting) {
            const RestingFix::Vector2d average =
                mRestingFix.add(RestingFix::Vector2d(p.x(), p.y()), fixInformation(*in.vision, p));
            p.x() = static_cast<float>(average.x());
            p.y() = static_cast<float>(average.y());
        }
        const float interval = in.time - mLastFixTime;
        if (!mHaveFix || jump || still) {
            // A new start: nothing moved the robot there at any speed it has; or it stands, and
            // the difference of two fixes is their noise (0.7 m/s for fixes 0.06 s apart that
            // err by 3 cm).
            state.mMyVel = Vector3f();
        } else if (interval > kMinVelocityInterval) {
            // The difference of two fixes 0.06 s apart errs by 0.7 m/s when each errs by 3 cm:
            // it is smoothed over about kVelocitySmoothing, which a walk's speed outlasts.
            const Vector3f velocity = (p - state.mMyVisionPos) / interval;
            const float share = interval / (interval + kVelocitySmoothing);
            const Vector3f smoothed = state.mMyVel + (velocity - state.mMyVel) * share;
            if (math::isFinite(smoothed))
                state.mMyVel = limitSpeed(smoothed);
        }
        state.mIntegrationCount = 0;
        state.mDeadReckoningPos = p;
        state.mMyVisionPos = p;
        mHaveFix = true;
        mLastFixTime = in.time;
        if (n >= 3) {
            const std::optional<Matrix3f> rotation =
                calcVisionSensorRotation(p, *in.vision, flags[0], flags[1], flags[2]);
            if (rotation) {
                mHadRotation = true;
                if (in.body && hasHeading(*rotation) && hasHeading(in.body->levelRotation)) {
                    if (!mBodyYaw || in.headSteady || mYawWithoutBody) {
                        // The flags' bearings at the body's tilt; the solved rotation's heading
                        // where they tell none.
                        const float yaw = yawFromBearings(*in.vision, p, in.body->levelRotation)
                                              .value_or(math::normalizeAngle(
                                                  headingOf(*rotation) - headingOf(in.body->levelRotation)));
                        mBodyYaw = restingYaw(yaw, still);
                        mYawWithoutBody = false;
                    }
                } else {
                    // Without the body's frame vision's rotation stands alone; the level frame's
                    // yaw of an earlier fix may be stale by now.
                    state.mVisionSensorRotation = *rotation;
                    state.mRotationFresh = true;
                    mBodyYaw.reset();
                }
            }
        } else if (in.body && mBodyYaw && (in.headSteady || mYawWithoutBody) && hasHeading(in.body->levelRotation)) {
            // Two flags solve no rotation, but their bearings at the fix turn the heading that
            // one of three gave. Left to that fix, the heading stood still while the robot
            // turned: by the ball near the opponents' goal, head down, a player saw two flags
            // (the goal post and the corner) or one for many seconds, turned on toward a kick's
            // stance it never saw itself reach, and walked round and round the ball.
            if (const std::optional<float> yaw = yawFromBearings(*in.vision, p, in.body->levelRotation)) {
                mBodyYaw = restingYaw(*yaw, still);
                mYawWithoutBody = false;
            }
        }
    }

    if (in.body) {
        // Height and tilt from the body on every update, the heading from the last fix.
        if (math::isFinite(state.mMyVisionPos))
            state.mMyVisionPos.z() = height;
        if (mBodyYaw) {
            state.mVisionSensorRotation = math::TransMatrix<float>::rotZ(*mBodyYaw) * in.body->levelRotation;
            state.mRotationFresh = true;
        }
    }
    state.mMyHeading = headingOf(state.mVisionSensorRotation);
}

std::optional<SelfLocalization::Vector3f> SelfLocalization::stepOverFoot(const Input& in) {
    using Foot = BodyCamera::Foot;
    if (!in.body || in.body->bearing == Foot::None) {
        mHaveFeet = false;
        return std::nullopt;
    }
    std::optional<Vector3f> stepped;
    if (mHaveFeet) {
        const std::size_t foot = in.body->bearing == Foot::Left ? 0 : 1;
        Vector3f moved = in.body->footToCamera[foot] - mFootToCamera[foot];
        moved.z() = 0;
        // The level frame's yaw turns it into the field; before any fix, the body angles' yaw.
        const float yaw = mBodyYaw ? *mBodyYaw : in.bodyAngles[2];
        moved = math::TransMatrix<float>::rotZ(yaw) * moved;
        // More than a robot's speed is no step over a foot that stays put: it slid or tipped.
        if (math::isFinite(moved) && std::hypot(moved.x(), moved.y()) <= kMaxSpeed * kStep)
            stepped = moved;
    }
    mFootToCamera[0] = in.body->footToCamera[0];
    mFootToCamera[1] = in.body->footToCamera[1];
    mHaveFeet = true;
    return stepped;
}

std::optional<float> SelfLocalization::yawFromBearings(const Vision& vision, const Vector3f& pos,
                                                       const Matrix3f& levelRotation) {
    // Each flag's direction seen in the camera, turned into the level frame, against its
    // direction from pos in the field: their difference of azimuths is the yaw. The mean of the
    // unit vectors, weighted by the inverse variance of each bearing: the angle's noise, and
    // pos's error over the distance.
    constexpr double kAngleNoise = 0.15 * math::kPi / 180.0;  // rad
    constexpr double kPositionError = 0.03;                   // m
    Vector2d sum;
    for (const auto& entry : vision.mObjectRelPos) {
        if (!Vision::isStaticFlag(entry.first))
            break;
        if (!(reading(vision.mObjectPol, entry.first)[0] > 0))
            continue;
        const Vector3d seen = toDouble(levelRotation * entry.second);
        const Vector3d toFlag = toDouble(reading(Vision::mFlagGlobalPos, entry.first)) - toDouble(pos);
        const double seenLength = std::hypot(seen.x(), seen.y());
        const double distance = std::hypot(toFlag.x(), toFlag.y());
        if (!(seenLength > 0.1 && distance > 0.1))
            continue;
        const double yaw = std::atan2(toFlag.y(), toFlag.x()) - std::atan2(seen.y(), seen.x());
        const double weight =
            1.0 / (kAngleNoise * kAngleNoise + kPositionError * kPositionError / (distance * distance));
        sum += Vector2d(std::cos(yaw), std::sin(yaw)) * weight;
    }
    if (!(sum.length() > 0) || !std::isfinite(sum.x()) || !std::isfinite(sum.y()))
        return std::nullopt;
    return static_cast<float>(std::atan2(sum.y(), sum.x()) * 180.0 / math::kPi);
}

float SelfLocalization::restingYaw(float yaw, bool resting) {
    if (!resting)
        return yaw;
    // The mean direction of the faded unit vectors: the yaw's wrap at 180 degrees does not matter.
    const double radians = static_cast<double>(yaw) * math::kPi / 180.0;
    const Vector2d unit(std::cos(radians), std::sin(radians));
    // A yaw far from the average is a turn the body did not notice (the trainer's): a new start.
    const double length = mYawSum.length();
    if (length > 0 && unit.dot(mYawSum) / length < std::cos(kYawGate * math::kPi / 180.0))
        mYawSum = Vector2d();
    mYawSum = mYawSum * RestingFix::kFading + unit;
    return static_cast<float>(std::atan2(mYawSum.y(), mYawSum.x()) * 180.0 / math::kPi);
}

bool SelfLocalization::isOnField(const Vector3f& pos) {
    return std::fabs(pos.x()) <= kFieldHalfLength + kFieldBorder &&
           std::fabs(pos.y()) <= kFieldHalfWidth + kFieldBorder;
}

SelfLocalization::Vector3f SelfLocalization::clampToField(const Vector3f& pos) {
    const float x = kFieldHalfLength + kFieldBorder;
    const float y = kFieldHalfWidth + kFieldBorder;
    return Vector3f(std::clamp(pos.x(), -x, x), std::clamp(pos.y(), -y, y), pos.z());
}

std::optional<SelfLocalization::Matrix3f> SelfLocalization::nearestRotation(const Matrix3d& m) {
    // A mirror (or a flat matrix, or no number) has no rotation near it worth the name.
    if (!(determinant(m) > 0))
        return std::nullopt;
    // Newton's iteration for the orthogonal polar factor: X <- (X + X^-T) / 2 keeps the sign
    // of the determinant and converges from any regular matrix, quadratically once near.
    constexpr int kMaxIterations = 60;
    constexpr double kConverged = 1e-12;
    Matrix3d x = m;
    for (int i = 0; i < kMaxIterations; ++i) {
        Matrix3d inverse = x;
        if (!inverse.inverse())
            return std::nullopt;
        const Matrix3d next = (x + inverse.transposed()) * 0.5;
        double change = 0;
        for (std::size_t k = 0; k < 9; ++k)
            change = std::max(change, std::fabs(next[k] - x[k]));
        x = next;
        if (change < kConverged)
            break;
    }
    Matrix3f result;
    for (std::size_t k = 0; k < 9; ++k) {
        if (!std::isfinite(x[k]))
            return std::nullopt;
        result[k] = static_cast<float>(x[k]);
    }
    return result;
}

std::optional<SelfLocalization::Vector3f> SelfLocalization::calcVisionSensorPositionWith2Flags(
    const Vision& vision, float height) {
    Vision::FID flags[8];
    const int n = collectFlags(vision, flags);
    Vector3f sum;
    int count = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const std::optional<Vector3f> p = calcVisionPositionWithTwoFlags(vision, flags[i], flags[j], height);
            if (!p || !math::isFinite(*p))
                continue;
            sum += *p;
            ++count;
        }
    if (count == 0)
        return std::nullopt;
    return sum * (1.0f / static_cast<float>(count));
}

std::optional<SelfLocalization::Vector3f> SelfLocalization::calcVisionSensorPosition(const Vision& vision) {
    Vision::FID flags[8];
    const int n = collectFlags(vision, flags);
    // At most 56 triples of 8 flags.
    Vector3f found[56];
    double logLikelihood[56];
    int count = 0;
    double best = -std::numeric_limits<double>::infinity();
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            for (int k = j + 1; k < n; ++k) {
                const Vector3f p = calcVisionPositionWithThreeFlags(vision, flags[i], flags[j], flags[k]);
                if (!math::isFinite(p))
                    continue;
                found[count] = p;
                logLikelihood[count] = calcLogLikelihood(vision, p);
                best = std::max(best, logLikelihood[count]);
                ++count;
            }
    if (count == 0)
        return std::nullopt;
    // Weights relative to the likeliest triple, so that none underflows as a whole; readings so
    // odd that no likelihood is a number leave every triple the same weight.
    Vector3d sum;
    double total = 0;
    for (int i = 0; i < count; ++i) {
        const double weight = std::isfinite(best) ? std::exp(logLikelihood[i] - best) : 1.0;
        sum += toDouble(found[i]) * weight;
        total += weight;
    }
    return toFloat(sum * (1.0 / total));
}

SelfLocalization::Vector3f SelfLocalization::refineAtHeight(const Vision& vision, const Vector3f& start,
                                                             float height) {
    constexpr int kMaxSteps = 10;
    constexpr double kConverged = 1e-6;  // m
    double x = start.x(), y = start.y();
    const double h = height;
    for (int step = 0; step < kMaxSteps; ++step) {
        // Normal equations of the weighted residuals (distance to the flag less the seen one).
        double a11 = 0, a12 = 0, a22 = 0, b1 = 0, b2 = 0;
        for (const auto& entry : vision.mObjectRelPos) {
            if (!Vision::isStaticFlag(entry.first))
                break;
            const double d = reading(vision.mObjectPol, entry.first)[0];
            if (!(d > 0))
                continue;
            const Vector3d g = toDouble(reading(Vision::mFlagGlobalPos, entry.first));
            const double dx = x - g.x(), dy = y - g.y(), dz = h - g.z();
            const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (!(r > 1e-6))
                continue;
            const double w = 1.0 / (d * d);
            const double jx = dx / r, jy = dy / r, residual = r - d;
            a11 += w * jx * jx;
            a12 += w * jx * jy;
            a22 += w * jy * jy;
            b1 += w * jx * residual;
            b2 += w * jy * residual;
        }
        const double det = a11 * a22 - a12 * a12;
        if (!(det > 1e-12 * (a11 + a22) * (a11 + a22)))
            return start;  // the flags lie in one direction: no fix of x and y from them
        const double sx = (a22 * b1 - a12 * b2) / det;
        const double sy = (a11 * b2 - a12 * b1) / det;
        x -= sx;
        y -= sy;
        if (std::hypot(sx, sy) < kConverged)
            break;
    }
    const Vector3f refined(static_cast<float>(x), static_cast<float>(y), height);
    if (!math::isFinite(refined))
        return start;
    // So long a way is a divergence, or a start that three flags far away on one line put that
    // far off (1.15 m, seen): the better fit of every flag's distance decides.
    if (std::hypot(refined.x() - start.x(), refined.y() - start.y()) > kMaxRefinement &&
        !(calcLogLikelihood(vision, refined) > calcLogLikelihood(vision, Vector3f(start.x(), start.y(), height))))
        return start;
    return refined;
}

RestingFix::Matrix2d SelfLocalization::fixInformation(const Vision& vision, const Vector3f& pos) {
    RestingFix::Matrix2d information;
    const Vector3d camera = toDouble(pos);
    for (const auto& entry : vision.mObjectRelPos) {
        if (!Vision::isStaticFlag(entry.first))
            break;
        const double d = reading(vision.mObjectPol, entry.first)[0];
        if (!(d > 0))
            continue;
        const Vector3d toCamera = camera - toDouble(reading(Vision::mFlagGlobalPos, entry.first));
        const double r = toCamera.length();
        if (!(r > 1e-6))
            continue;
        const double variance = kDistanceNoise * kDistanceNoise * d * d + kRoundingVariance;
        const double gx = toCamera.x() / r, gy = toCamera.y() / r;
        information(0, 0) += gx * gx / variance;
        information(0, 1) += gx * gy / variance;
        information(1, 0) += gx * gy / variance;
        information(1, 1) += gy * gy / variance;
    }
    return information;
}

double SelfLocalization::calcLogLikelihood(const Vision& vision, const Vector3f& pos) {
    double sum = 0;
    for (const auto& entry : vision.mObjectRelPos) {
        if (!Vision::isStaticFlag(entry.first))
            break;
        const double d = reading(vision.mObjectPol, entry.first)[0];
        if (!(d > 0))
            continue;
        const double error =
            100.0 * ((toDouble(pos) - toDouble(reading(Vision::mFlagGlobalPos, entry.first))).length() - d) /
            d;
        sum += kDistanceLogLikelihood * error * error;
    }
    return sum;
}

std::optional<SelfLocalization::Vector3f> SelfLocalization::calcVisionPositionWithTwoFlags(const Vision& vision,
                                                                                           FID f1, FID f2,
                                                                                           float height) {
    return calcVisionPositionWithTwoFlags(reading(Vision::mFlagGlobalPos, f1), reading(vision.mObjectPol, f1),
                                          reading(Vision::mFlagGlobalPos, f2), reading(vision.mObjectPol, f2),
                                          height);
}

std::optional<SelfLocalization::Vector3f> SelfLocalization::calcVisionPositionWithTwoFlags(
    const Vector3f& g1, const Vector3f& pol1, const Vector3f& g2, const Vector3f& pol2, float height) {
    const Vector3d a = toDouble(g1);
    const Vector3d b = toDouble(g2);
    const double d1 = pol1[0];
    const double d2 = pol2[0];
    const double h = height;
    // Both circles at height h meet on the line y = m + o x; it is undefined for flags of equal y.
    if (std::fabs(a.y() - b.y()) < kDegenerate)
        return std::nullopt;
    const double f = d1 * d1 - a.x() * a.x() - a.y() * a.y() - (a.z() - h) * (a.z() - h);
    const double m =
        (d2 * d2 - b.x() * b.x() - b.y() * b.y() - (b.z() - h) * (b.z() - h) - f) / (2 * (a.y() - b.y()));
    const double o = (b.x() - a.x()) / (a.y() - b.y());
    const double t = o * o + 1;
    const double r = 2 * m * o - 2 * a.x() - 2 * a.y() * o;
    double disc = r * r - 4 * t * (m * m - 2 * a.y() * m - f);
    if (disc < 0)
        disc = 0;
    const auto inField = [m, o](double x) {
        return std::fabs(x) < kFieldHalfLength && std::fabs(m + o * x) < kFieldHalfWidth;
    };
    for (const double x : {(std::sqrt(disc) - r) / (2 * t), (-r - std::sqrt(disc)) / (2 * t)}) {
        if (inField(x))
            return Vector3f(static_cast<float>(x), static_cast<float>(m + o * x), height);
    }
    return std::nullopt;
}

SelfLocalization::Vector3f SelfLocalization::calcVisionPositionWithThreeFlags(const Vision& vision, FID f1,
                                                                              FID f2, FID f3) {
    return calcVisionPositionWithThreeFlags(
        reading(Vision::mFlagGlobalPos, f1), reading(vision.mObjectPol, f1),
        reading(vision.mObjectRelPos, f1), reading(Vision::mFlagGlobalPos, f2),
        reading(vision.mObjectPol, f2), reading(vision.mObjectRelPos, f2),
        reading(Vision::mFlagGlobalPos, f3), reading(vision.mObjectPol, f3),
        reading(vision.mObjectRelPos, f3));
}

SelfLocalization::Vector3f SelfLocalization::calcVisionPositionWithThreeFlags(
    const Vector3f& g1f, const Vector3f& pol1, const Vector3f& l1f, const Vector3f& g2f, const Vector3f& pol2,
    const Vector3f& l2f, const Vector3f& g3f, const Vector3f& pol3, const Vector3f& l3f) {
    // Double precision: the two roots are the camera and its mirror image in the flags' plane,
    // and they lie close together when the camera is near that plane.
    const Vector3d g1 = toDouble(g1f), g2 = toDouble(g2f), g3 = toDouble(g3f);
    const double d1 = pol1[0], d2 = pol2[0], d3 = pol3[0];
    const double x1 = g1.x(), y1 = g1.y(), z1 = g1.z();

    // Sphere 1 subtracted from spheres 2 and 3: two planes B x + G y + Az z = K, H x + E y + M z = Q.
    const double B = 2 * (x1 - g2.x()), G = 2 * (y1 - g2.y()), Az = 2 * (z1 - g2.z());
    const double H = 2 * (x1 - g3.x()), E = 2 * (y1 - g3.y()), M = 2 * (z1 - g3.z());
    const double P = d1 * d1 - g1.squareLength();
    const double K = d2 * d2 - g2.squareLength() - P;
    const double Q = d3 * d3 - g3.squareLength() - P;

    // Their line: x(z) = (R - N z) / I, y(z) = (S z - U) / I; put into sphere 1.
    const double I = B * E - G * H;
    const double N = Az * E - G * M;
    const double R = E * K - G * Q;
    const double S = Az * H - B * M;
    const double U = H * K - B * Q;
    const double A2 = I * I + N * N + S * S;
    const double A1 = 2 * (x1 * I * N - N * R - S * U - y1 * I * S - z1 * I * I);
    const double A0 = R * R + U * U - 2 * x1 * I * R + 2 * y1 * I * U - P * I * I;
    double disc = A1 * A1 - 4 * A2 * A0;
    if (disc < 0)
        disc = 0;
    const double zr1 = (std::sqrt(disc) - A1) / (2 * A2);
    const double zr2 = (-A1 - std::sqrt(disc)) / (2 * A2);

    Vector3d c1, c2;
    if (std::fabs(I) >= kDegenerate) {
        c1 = Vector3d((R - N * zr1) / I, (S * zr1 - U) / I, zr1);
        c2 = Vector3d((R - N * zr2) / I, (S * zr2 - U) / I, zr2);
    } else {
        // The flags lie on one line seen from above (x = +-9): y and z come from the planes,
        // x from sphere 1 on either side of the flags' line.
        const double yr1 = (Q - M * zr1) / E;
        const double yr2 = (Q - M * zr2) / E;
        const auto offset = [&](double y, double z) {
            return std::sqrt(d1 * d1 - (y - y1) * (y - y1) - (z - z1) * (z - z1));
        };
        if ((zr1 - zr2) * (zr1 - zr2) + (yr1 - yr2) * (yr1 - yr2) < kDegenerate) {
            const double s = offset(yr1, zr1);
            c1 = Vector3d(x1 + s, yr1, zr1);
            c2 = Vector3d(x1 - s, yr2, zr2);
        } else {
            const auto nearerSphere2 = [&](double y, double z) {
                const double s = offset(y, z);
                const auto miss = [&](double x) {
                    const Vector3d c(x, y, z);
                    return std::fabs((c - g2).squareLength() - d2 * d2);
                };
                return Vector3d(miss(x1 + s) <= miss(x1 - s) ? x1 + s : x1 - s, y, z);
            };
            c1 = nearerSphere2(yr1, zr1);
            c2 = nearerSphere2(yr2, zr2);
        }
    }

    // Handedness: the true camera sees the flags turn the way their local positions do; its
    // mirror image sees them turn the other way.
    const Vector3d l1 = toDouble(l1f), l2 = toDouble(l2f), l3 = toDouble(l3f);
    const double t1 = math::cross(Vector3d(g2 - g1), Vector3d(g3 - g1)).dot(g1 - c1);
    const double t2 = l1.dot(math::cross(Vector3d(l2 - l1), Vector3d(l3 - l1)));
    return toFloat(sign(t1) == sign(t2) ? c1 : c2);
}

std::optional<SelfLocalization::Matrix3f> SelfLocalization::calcVisionSensorRotation(const Vector3f& p,
                                                                                     const Vision& vision,
                                                                                     FID f1, FID f2, FID f3) {
    Matrix3d toFlags;  // columns: field vectors from the camera to the flags
    Matrix3d local;    // columns: the flags' local positions
    const FID flags[3] = {f1, f2, f3};
    for (std::size_t c = 0; c < 3; ++c) {
        const Vector3d toFlag = toDouble(reading(Vision::mFlagGlobalPos, flags[c])) - toDouble(p);
        const Vector3d l = toDouble(reading(vision.mObjectRelPos, flags[c]));
        for (std::size_t r = 0; r < 3; ++r) {
            toFlags(r, c) = toFlag[r];
            local(r, c) = l[r];
        }
    }
    const auto column = [&toFlags](std::size_t c) {
        return Vector3d(toFlags(0, c), toFlags(1, c), toFlags(2, c));
    };
    const double volume = std::fabs(column(0).dot(math::cross(column(1), column(2))));
    const double scale = column(0).length() * column(1).length() * column(2).length();
    if (!(volume > kMinRotationVolume * scale))
        return std::nullopt;
    if (!toFlags.inverse())
        return std::nullopt;
    // l = R^T (g - p) for every flag, so R^T = L D^-1.
    return nearestRotation((local * toFlags).transposed());
}

SelfLocalization::Vector3f SelfLocalization::calMyGlobalPosByInte(const Vector3f& bodyAngles,
                                                                  const Vector3f& acc,
                                                                  LocalizationState& state) {
    using Trans = math::TransMatrix<float>;
    return calMyGlobalPosByInte(
        Trans::rotZ(bodyAngles[2]) * Trans::rotY(bodyAngles[1]) * Trans::rotX(bodyAngles[0]), acc, state);
}

SelfLocalization::Vector3f SelfLocalization::calMyGlobalPosByInte(const Matrix3f& r, const Vector3f& acc,
                                                                  LocalizationState& state) {
    if (state.mIntegrationCount == 0) {
        mInteVel = limitSpeed(state.mMyVel);
        mIntePos = state.mMyVisionPos;
    }
    if (isFiniteMatrix(r) && math::isFinite(acc)) {
        const Vector3f w = r * acc - Vector3f(0.0f, 0.0f, kGravity);
        const Vector3f vel = limitSpeed(mInteVel + w * kStep);
        Vector3f pos = mIntePos;
        pos.x() += kStep * vel.x();
        pos.y() += kStep * vel.y();
        pos = clampToField(pos);
        // The height follows the unrotated vertical reading: 0.6 m when standing still.
        pos.z() = acc.z() * kHeightScale / kGravity;
        if (math::isFinite(vel) && math::isFinite(pos)) {
            mInteVel = vel;
            mIntePos = pos;
        }
    }
    ++state.mIntegrationCount;
    return mIntePos;
}

}  // namespace core
