/*
 * Lists the expected tracks of each act as ordered pairs of name and default value.
 * kInitTrackOrder chains the ten tables in the order Init builds the acts. Each table is a vector
 * rather than a map, so both the position and the default of every entry count when tables are
 * compared. The enable tracks keep the scene's mixed spellings, "Enabled" for the clown, monitor
 * and train and "Enable" for the rest, and the GL fixture's act switches use the same spellings.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

// Each act's tracks as the scene must register them: name and default, in registration order.
// Written out here rather than taken from the scene's own tables, so that a wrong name or default
// there shows.
using TrackTable = std::vector<std::pair<std::string, float>>;

// The ring starts off with fftrEnable at 0. Its 24 tracks also carry the voxel layout, fftrBands,
// fftrSpacing, fftrBoxScale and fftrZoffset, which the fixture's Stacks reads back to sort boxes
// into rows and bands.
inline const TrackTable kFftRingTrackTable = {
    {"fftrEnable", 0.0f},      {"fftrMultiplier", 4.0f},   {"fftrCeiling", 8.0f},   {"fftrScale", 0.01f},
    {"fftrBands", 16.0f},      {"fftrRows", 64.0f},        {"fftrSpacing", 2.05f},  {"fftrVoxelize", 1.0f},
    {"fftrFallOff", 2.0f},     {"fftrSensitivity", 50.0f}, {"fftrBoxScale", 0.1f},  {"fftrBoxEmission", 0.4f},
    {"fftrZoffset", 80.0f},    {"fftrMoving", 1.0f},       {"fftrBaseLight", 0.0f}, {"fftrLowHue", 225.0f},
    {"fftrLowSat", 100.0f},    {"fftrLowLight", 16.0f},    {"fftrHighHue", 180.0f}, {"fftrHighSat", 36.0f},
    {"fftrHighLight", 100.0f}, {"fftrColorRange", 7.0f},   {"fftrMetallic", 0.1f},  {"fftrRoughness", 0.5f},
};

inline const TrackTable kClownTrackTable = {
    {"clownEnabled", 1.0f}, {"clownScale", 1.0f}, {"clownX", 3.9f},    {"clownY", 0.0f},        {"clownZ", 0.0f},
    {"clownNumX", 1.0f},    {"clownNumZ", 1.0f},  {"clownStep", 5.0f}, {"clownRotate", -90.0f},
};

// crtsEnable has a different prefix but is still registered as the last track of this act.
inline const TrackTable kCrtTrackTable = {
    {"crtmEnabled", 1.0f}, {"crtmScale", 1.0f},     {"crtmX", 0.0f},       {"crtmY", 0.0f},
    {"crtmZ", 0.0f},       {"crtmRotate", 0.0f},    {"crtmRotateY", 0.0f}, {"crtmRotateZ", 0.0f},
    {"crtmSinProg", 0.0f}, {"crtmSinHeight", 1.0f}, {"crtsEnable", 1.0f},
};

// Like the ring, the keyboard defaults to off, while every other act's enable track defaults to 1.
inline const TrackTable kKeyboardTrackTable = {
    {"keybEnable", 0.0f}, {"keybX", 0.0f}, {"keybY", 0.0f}, {"keybZ", 0.0f}, {"keybScale", 1.0f},
};

inline const TrackTable kTrainTrackTable = {
    {"trainEnabled", 1.0f}, {"trainScale", 0.2f}, {"trainX", 3.9f},
    {"trainY", 3.9f},       {"trainZ", 0.0f},     {"trainRotate", -90.0f},
};

inline const TrackTable kRecyclingTrackTable = {
    {"recyEnable", 1.0f}, {"recyX", 0.0f}, {"recyZ", 0.0f}, {"recyInstances", 1.0f}, {"recyDist", 5.0f},
};

// asciiFullScreen and asciiScene are registered with the fire, so they close its table rather than
// forming a table of their own.
inline const TrackTable kFireTrackTable = {
    {"fireEnable", 1.0f},     {"fireDecay", 0.1f},       {"fireDecayTarget", 0.25f},
    {"fireDecaySpeed", 0.2f}, {"fireScale", 1.5f},       {"fireSpacing", 2.1f},
    {"fireSpread", 1.0f},     {"fireSpreadXMul", 2.0f},  {"fireBurn", 1.0f},
    {"fireLean", -2.0f},      {"fireX", 0.0f},           {"fireY", 0.0f},
    {"fireZ", 0.0f},          {"asciiFullScreen", 0.0f}, {"asciiScene", 0.0f},
};

// The bill tracks come after the rasta tracks within this same act.
inline const TrackTable kSpriteFieldTrackTable = {
    {"rastaEnable", 1.0f}, {"rastaNumStars", 256.0f}, {"rastaX", 0.0f},        {"rastaY", 0.0f},
    {"rastaZ", 0.0f},      {"rastaXRange", 250.0f},   {"rastaYRange", 20.0f},  {"rastaZRange", 150.0f},
    {"rastaScale", 20.0f}, {"rastaMoveSpeed", 1.0f},  {"rastaRotSpeed", 1.0f}, {"billEnable", 1.0f},
    {"billX", 0.0f},       {"billY", 0.0f},           {"billZ", 0.0f},
};

// The typewriter has no enable track; a textProg of 0 only clears its picture.
inline const TrackTable kTextTrackTable = {
    {"textX", 0.0f},
    {"textY", 0.0f},
    {"textDistY", 0.1f},
    {"textScaleX", 1.0f},
    {"textSize", 20.0f},
    {"textStart", 0.0f},
    {"textProg", 0.0f},
    {"textLaserOn", 0.0f},
    {"textLaserAlpha", 1.0f},
    {"textLaserStepSize", 1.0f},
    {"textLaserIterations", 100.0f},
};

// The scene's own, registered after every act. The five light tracks repeat common ones with
// other defaults.
inline const TrackTable kStageTrackTable = {
    {"lightX", 3.0f},           {"lightY", 1.5f},      {"lightZ", 1.0f},        {"lightRange", 50.0f},
    {"lightIntensity", 150.0f}, {"lightHue", 0.5f},    {"lightSat", 1.0f},      {"lightLight", 1.0f},
    {"rndrExposure", 1.0f},     {"rndrGlow", 1.0f},    {"shadowClip", 1.0f},    {"shadowEnabled", 1.0f},
    {"lboxScale", 3.0f},        {"lboxDist", 4.0f},    {"lboxRot", 45.0f},      {"focusEnable", 0.0f},
    {"focusPoint", 5.0f},       {"focusRange", 50.0f}, {"focusFalloff", 15.0f},
};

// The acts in the order Init builds them, the scene's own last.
inline const std::vector<const TrackTable*> kInitTrackOrder = {
    &kFftRingTrackTable,   &kClownTrackTable, &kCrtTrackTable,         &kKeyboardTrackTable, &kTrainTrackTable,
    &kRecyclingTrackTable, &kFireTrackTable,  &kSpriteFieldTrackTable, &kTextTrackTable,     &kStageTrackTable,
};
