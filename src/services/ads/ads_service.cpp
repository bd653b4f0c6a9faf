/*
 * Keeps one service pointer in storage local to each device, names the ad enums and checks
 * test-device ids. install and serviceOf reach the same slot, which starts out null.
 */
#include "services/ads/ads_service.hpp"

#include "engine/scene/device.hpp"

#include <algorithm>
#include <cctype>

namespace qf::ads {
namespace {

struct Slot {
    std::unique_ptr<Service> service;
};

} // namespace

std::string_view formatName(Format format) {
    switch (format) {
    case Format::AppOpen:
        return "app open";
    case Format::Banner:
        return "banner";
    case Format::Interstitial:
        return "interstitial";
    case Format::Rewarded:
        return "rewarded";
    }
    // Reached only by a value outside the enum.
    return "?";
}

std::string_view geographyName(DebugGeography geography) {
    switch (geography) {
    case DebugGeography::Disabled:
        return "Disabled";
    case DebugGeography::InsideEea:
        return "EEA";
    case DebugGeography::OutsideEea:
        return "NotEEA";
    }
    return "?";
}

bool validTestDeviceId(std::string_view id) {
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
               // Lower-case a to f fail. The cast matters because isdigit is undefined for
               // negative char values.
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F');
           });
}

Service* serviceOf(Device& device) {
    return device.local<Slot>().service.get();
}

void install(Device& device, std::unique_ptr<Service> service) {
    // An earlier service is destroyed here, so pointers serviceOf gave out before become invalid.
    device.local<Slot>().service = std::move(service);
}

} // namespace qf::ads
