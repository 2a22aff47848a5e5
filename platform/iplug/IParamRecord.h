#pragma once

#include <atomic>
#include <string>

// One host-visible parameter: its texts, range, step, shape and current value.
//
// The framework creates every record untyped with the instrument; InitDouble fills it in during
// construction, after which only the value changes. The value is the real value in
// [minimum, maximum]; hosts and controls exchange the normalised value
// ((real - minimum) / (maximum - minimum))^(1 / shape). The step decides only the number of
// decimals of the display text: double values are never rounded to it.
//
// Thread: InitDouble on the constructing thread before any other thread sees the instance. The
// value is atomic, so the GUI may read it while a host or audio thread sets it; setters run under
// the instance lock (IPlugBase) except where a caller says otherwise.
class IParamRecord {
public:
    enum class Type { kNone, kDouble };

    static constexpr int kMaxTextLength = 31; // bytes kept of name, label and group
    static constexpr int kMaxDecimals = 6;    // display precision limit

    IParamRecord() = default;
    IParamRecord(const IParamRecord&) = delete;
    IParamRecord& operator=(const IParamRecord&) = delete;

    // Sets the type to double only while the record is untyped; always takes the texts (cut to
    // kMaxTextLength bytes), range, step and shape, sets value and default to value (clamped to
    // the range) and derives the display precision from the step. A maximum not above the
    // minimum, or a shape that is not a positive finite number, is replaced by minimum + 1 and 1.
    void InitDouble(const char* name, double value, double minimum, double maximum, double step,
                    const char* label = "", const char* group = "", double shape = 1.0);

    Type GetType() const noexcept { return type; }
    const std::string& GetName() const noexcept { return name; }
    const std::string& GetLabel() const noexcept { return label; }
    const std::string& GetGroup() const noexcept { return group; }
    double GetMin() const noexcept { return minimum; }
    double GetMax() const noexcept { return maximum; }
    double GetStep() const noexcept { return step; }
    double GetShape() const noexcept { return shape; }
    double GetDefault() const noexcept { return defaultValue; }
    int GetDisplayPrecision() const noexcept { return displayPrecision; }

    // Positions of a switch, stepped control or choice, as hosts show them: stepCount + 1
    // values, index / stepCount normalised; 0 for a continuous parameter. A hint only: values
    // are never rounded to it. A negative count is taken as 0.
    // Thread: constructing thread, with InitDouble.
    void SetStepCount(int count) noexcept { stepCount = count > 0 ? count : 0; }
    int GetStepCount() const noexcept { return stepCount; }

    double Value() const noexcept { return value.load(std::memory_order_relaxed); }
    double GetNormalized() const noexcept { return ToNormalized(Value()); }
    double GetDefaultNormalized() const noexcept { return ToNormalized(defaultValue); }

    // Real value, clamped to [minimum, maximum]; NaN becomes the minimum.
    void Set(double real) noexcept;
    // real = minimum + normalised^shape * (maximum - minimum), clamped; NaN becomes the minimum.
    void SetNormalized(double normalized) noexcept;
    void SetToDefault() noexcept { Set(defaultValue); }

    double Clamp(double real) const noexcept;
    double ToNormalized(double real) const noexcept; // 0..1
    double FromNormalized(double normalized) const noexcept;

    // The value in fixed notation with the display precision's decimals, C locale ("0.250").
    std::string GetDisplayText() const;
    // The same for any real value of this parameter (clamped first).
    std::string GetDisplayText(double real) const;

    // Decimals for a step: 0, then one more (and the step times 10) while the step is not a whole
    // number, at most kMaxDecimals. 1 -> 0, 0.1 -> 1, 0.25 -> 2, 0.001 -> 3, 1/3 -> 6.
    static int DisplayPrecisionForStep(double step) noexcept;

private:
    Type type = Type::kNone;
    std::string name;               // display name that hosts show
    std::string label;              // unit label ("Hz", "s", "%" or empty)
    std::string group;              // group title, one per editor panel
    double minimum = 0.0;           // real value at normalised 0
    double maximum = 1.0;           // real value at normalised 1
    double step = 0.001;            // declared step; display precision only
    double shape = 1.0;             // normalised-to-real exponent; 1 = linear
    double defaultValue = 0.0;      // real value restored by "default"
    int displayPrecision = 3;       // decimals of the display text
    int stepCount = 0;              // positions - 1 of a stepped parameter; 0 = continuous
    std::atomic<double> value{0.0}; // current real value
};

// The name the wrappers know the record by.
using IParam = IParamRecord;
