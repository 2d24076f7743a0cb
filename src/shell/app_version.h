#pragma once
// The build number and version text of this release.

inline constexpr int snvAppVersion = 8005;
inline constexpr char16_t snvAppVersionStr[] = u"0.80.5";
