#pragma once
// The settings of a room reverb (an EFX reverb effect), with a plain medium room as default.

namespace qf {

/// How a room answers a sound: its decay and the loudness of early and late reflections.
struct ReverbSettings {
    float decayTime = 1.49f;       // seconds, 0.1..20
    float density = 1.0f;          // 0..1
    float diffusion = 1.0f;        // 0..1
    float gain = 0.32f;            // 0..1
    float gainHF = 0.89f;          // 0..1
    float reflectionsGain = 0.05f; // 0..3.16
    float lateReverbGain = 1.26f;  // 0..10
};

} // namespace qf
