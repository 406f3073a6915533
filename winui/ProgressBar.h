#pragma once
// A progress bar from 0 to a maximum.
#include "Window.h"

namespace winui {

class ProgressBar : public Window {
public:
    void Create(const ControlArgs& args);
    // done of total, shown in the bar's own steps; a total of 0 shows an empty bar.
    void SetProgress(unsigned long long done, unsigned long long total);
    int Position() const;

    static constexpr int Steps = 1000;
};

} // namespace winui
