/*
 * Maps each distortion type id to its display name, the number of the generator table that seeds
 * its curve, and the gain factor of modes 1 and 2. All three come from one constant table whose
 * row index is the id. Every lookup checks the id range and gives a fixed fallback for an unknown
 * id. The name search reads the same table in the other direction.
 */
#include "engine/distortion/DistortionType.h"

namespace Vorelan {

namespace {

struct TypeRow {
    const char* name; // display name
    int table;        // generator table number
    double factor;    // gain factor of modes 1 and 2
};

// Row n is type n, so row order must follow the ids and the row count must equal
// kDistortionTypeCount.
constexpr TypeRow kTypes[kDistortionTypeCount] = {
    {"Linear", 0, 1.0},
    {"Compressor", 1, 0.5},
    {"Soft-Knee Compressor", 2, 0.5},
    {"Limiter", 3, 0.777},
    {"Soft-Knee Limiter", 4, 0.5},
    {"Warm Saturation", 5, 0.777},
    {"Classic Saturation", 6, 0.777},
    {"Hard-Overload", 7, 0.777},
    {"VLSigmoid1-Drive", 19, 1.0},
    {"VLSigmoid2-Drive", 20, 1.0},
    {"VLSigmoid3-Drive", 21, 1.0},
    {"Typhoon-Fuzz", 14, 1.0},
    {"Tarno-Fuzz", 13, 1.0},
    {"RQV-Fuzz 1", 15, 1.0},
    {"RQV-Fuzz 2", 16, 1.0},
    {"Soft-Tube-Distort", 18, 1.0},
    {"Tube-Distort", 17, 1.0},
    {"Transistor 1", 34, 1.0},
    {"Full-Clip", 8, 1.0},
    {"Fuzz-Drive1", 9, 1.0},
    {"Hardcore-Fuzz1", 45, 1.0},
    {"Hardcore-Fuzz2", 46, 1.0},
    {"Hardcore-Fuzz3", 47, 1.0},
    {"Hardcore-Fuzz4", 48, 1.0},
    {"Industrial-Fuzz1", 49, 1.0},
    {"Vorelan-Drive1", 41, 1.0},
    {"Vorelan-Drive2", 42, 1.0},
    {"Vorelan-Drive3", 43, 1.0},
    {"Vorelan-Drive4", 44, 1.0},
    {"Skarnvolt-Fuzz 1", 23, 1.0},
    {"Skarnvolt-Fuzz 2", 24, 1.0},
    {"Skarnvolt-Fuzz 3", 25, 1.0},
    {"Invert-and-Drive", 38, 1.0},
    {"Big-Bad-Drive", 27, 1.0},
    {"Big-Fat-Drive", 28, 1.0},
    {"ViciousViper", 29, 1.0},
    {"AssKicking", 30, 1.0},
    {"TigersBlood", 31, 1.0},
    {"MadDog", 32, 1.0},
    {"Public Enemy by O:STIN", 60, 1.0},
    {"RQV Thrashcore", 77, 1.0},
    // Shares the Tarno-Fuzz curve object: a second slot for drawing on that curve.
    {"Tarno-Fuzz Twin", 13, 1.0},
};

bool Known(int id) noexcept
{
    return id >= 0 && id < kDistortionTypeCount;
}

} // namespace

const char* DistortionTypeName(int id) noexcept
{
    return Known(id) ? kTypes[id].name : "Distortion";
}

int DistortionTypeFromName(std::string_view name) noexcept
{
    // The search starts at 1, so "Linear" reaches the final return 0 like any unknown name; the
    // first match wins.
    for (int id = 1; id < kDistortionTypeCount; ++id) {
        if (name == kTypes[id].name)
            return id;
    }
    // Older names map to ids 19 and 25.
    if (name == "Fuzz-Drive")
        return 19;
    if (name == "Vorelan-Drive")
        return 25;
    return 0;
}

int DistortionTypeTable(int id) noexcept
{
    return Known(id) ? kTypes[id].table : 0;
}

double DistortionTypeFactor(int id) noexcept
{
    return Known(id) ? kTypes[id].factor : 1.0;
}

} // namespace Vorelan
