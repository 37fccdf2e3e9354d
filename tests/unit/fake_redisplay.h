#pragma once

// Stands in for the toolkit's redraw request, so the key handler runs without a window.
extern int redisplayRequests;

// When set, a redraw request ends the process with kRedisplayExitCode.
extern bool redisplayIsFatal;

inline constexpr int kRedisplayExitCode = 42;
