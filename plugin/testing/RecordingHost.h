#pragma once

// A host that keeps every parameter report the instrument sends it, for the instrument's tests.

#include "platform/iplug/IPlugHost.h"

#include <utility>
#include <vector>

namespace gw_test {

class RecordingHost : public IPlugHost {
public:
    void InformHostOfParamChange(int index, double normalized) override
    {
        reports.emplace_back(index, normalized);
    }
    // How many reports of one parameter arrived.
    int CountOf(int index) const
    {
        int n = 0;
        for (const auto& report : reports)
            n += report.first == index;
        return n;
    }
    // The last value reported for a parameter, -1 when none was.
    double LastOf(int index) const
    {
        double v = -1.0;
        for (const auto& report : reports)
            if (report.first == index)
                v = report.second;
        return v;
    }

    std::vector<std::pair<int, double>> reports; // (id, normalised value), in order
};

} // namespace gw_test
