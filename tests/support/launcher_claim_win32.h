#pragma once
#include <string>

// The name of the claim a running launcher holds: "Global\Tarvolin.Launcher." and the
// user's SID as text; empty when the SID cannot be read.
std::wstring launcherClaimName();
