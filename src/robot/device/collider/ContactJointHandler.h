/*
 * Stores contact settings as independent flags and numbers, without checking or combining them. A
 * reader has to look at a mode and its value separately.
 */
#pragma once

#include "robot/device/collider/CollisionHandler.h"

namespace robot::device::collider {

/** The contact settings of a link's collisions, kept as the scene file gives them. */
class ContactJointHandler : public CollisionHandler {
public:
    ContactJointHandler() { setName("ContactJointHandler"); }

    // Switching a mode on or off leaves the stored numbers alone, so a value set earlier is still
    // there when its mode is enabled later.
    void setContactBounceMode(bool flag) { mContactBounceMode = flag; }
    void setContactSlipMode(bool flag) { mContactSlipMode = flag; }
    void setContactSoftERPMode(bool flag) { mContactSoftERPMode = flag; }
    void setContactSoftCFMMode(bool flag) { mContactSoftCFMMode = flag; }

    // Setting a value does not enable its mode: after setContactSlip(0.5) alone,
    // getContactSlipMode() still returns false. Numbers are kept unchanged, with no range limit.
    void setContactBounceValue(float value) { mContactBounceValue = value; }
    void setMinBounceVel(float value) { mMinBounceVel = value; }
    void setContactSlip(float value) { mContactSlip = value; }
    void setContactSoftERP(float value) { mContactSoftERP = value; }
    void setContactSoftCFM(float value) { mContactSoftCFM = value; }

    bool getContactBounceMode() const { return mContactBounceMode; }
    bool getContactSlipMode() const { return mContactSlipMode; }
    bool getContactSoftERPMode() const { return mContactSoftERPMode; }
    bool getContactSoftCFMMode() const { return mContactSoftCFMMode; }

    float getContactBounceValue() const { return mContactBounceValue; }
    float getMinBounceVel() const { return mMinBounceVel; }
    float getContactSlip() const { return mContactSlip; }
    float getContactSoftERP() const { return mContactSoftERP; }
    float getContactSoftCFM() const { return mContactSoftCFM; }

private:
    // Until a setter is called, every mode is off and every value is 0, so a 0 alone does not tell
    // whether the scene gave one.
    bool mContactBounceMode = false;
    bool mContactSlipMode = false;
    bool mContactSoftERPMode = false;
    bool mContactSoftCFMMode = false;
    float mContactBounceValue = 0;
    float mMinBounceVel = 0;
    float mContactSlip = 0;
    float mContactSoftERP = 0;
    float mContactSoftCFM = 0;
};

}  // namespace robot::device::collider
