// Symbol visibility of the shared libraries. Everything is hidden unless a
// declaration carries KT_API; templates and inline code need no mark.
#pragma once

#define KT_API __attribute__((visibility("default")))
