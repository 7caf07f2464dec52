#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "acquisition/decoder/DataUtil.h"
#include "acquisition/decoder/DeviceCommunicationDelegate.h"

namespace corvana {

// The acquisition library's whole boundary: one facade per amplifier connection turns the
// bytes of every data notification into filtered 12-lead batches, heart rate, lead status and
// device information, reported through the delegate.
//
// Threads: pushRawDataWithData runs the decoding and every report on the caller's thread; the
// pushes must not overlap. The filter operations (initialize..., updateFilters...,
// switchFilters...) may be called from any thread: they are handed over and take effect at the
// next push. Every other operation belongs on the pushing thread (or when no push runs).
class BleDevice
{
public:
    BleDevice();
    ~BleDevice();

    BleDevice(const BleDevice&) = delete;
    BleDevice& operator=(const BleDevice&) = delete;

    DeviceCommunicationDelegate* delegate() const { return delegate_; }
    void setDelegate(DeviceCommunicationDelegate* delegate) { setCommDelegate(delegate); }
    // Not owned; it must outlive the pushes into this facade. Null drops every report.
    void setCommDelegate(DeviceCommunicationDelegate* delegate);

    // Stores the filter choices without rebuilding the filters. smoothType 0, 1, 2 are kept,
    // any other becomes 1; frequencies in Hz, 0 = off.
    void initializeWithSmoothType(int64_t smoothType, bool baselineEnabled, float highPassFreq, float lowPassFreq,
                                  float notchFreq);
    // Stores the choices and rebuilds the doubler and the filters (at the next push).
    void updateFiltersWithSmoothType(int64_t smoothType, bool baselineEnabled, float highPassFreq,
                                     float lowPassFreq, float notchFreq);
    // With false the four filters are skipped; scaling, beat detection and leads go on.
    void switchFiltersWithToggle(bool on);

    // One data notification, any length; every whole package it completes is decoded and
    // reported inside this call.
    void pushRawDataWithData(const uint8_t* bytes, size_t count);

    // Header values given directly instead of header records. The gain is truncated; values
    // outside the sane ranges (gain not finite or below 1, among others) are refused with a log line.
    void setDeviceInfoWithSampleRate(int16_t rate, bool sampleDoubled, int16_t adBits, int16_t adRange,
                                     float amplifier, int16_t deviceVersion, bool isNewDevice);

    // Releases the decoder's buffers, the doubler and the filters; no data is taken afterwards.
    void collectGarbage();
    // Self test: heart rate 80, identity "dummy-device-id", ready, then one batch whose first
    // lead holds 5, 5, 0, 105.
    void testDelegate();

    const DataUtil& dataUtil() const { return *dataUtil_; }

private:
    DeviceCommunicationDelegate* delegate_ = nullptr;
    std::unique_ptr<DataUtil> dataUtil_;
};

} // namespace corvana
