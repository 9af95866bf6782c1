// SPDX-License-Identifier: MIT
#pragma once

#include <thread>

// Reads the font system's configuration on a thread of its own. A window that shows text cannot
// be laid out before that is done, and reading it takes about as long as making the application
// object: started before it, the two overlap.
class FontConfigurationLoad {
  public:
    FontConfigurationLoad();
    // Returns once the configuration is read; at once where there is nothing to read.
    void Wait();

  private:
    std::jthread thread_;
};
