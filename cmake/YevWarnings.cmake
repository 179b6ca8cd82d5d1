# Warnings for our own code. JUCE's headers are included as system headers
# by the core library, so these apply to what we write.
add_library(yev_warnings INTERFACE)
target_compile_options(yev_warnings INTERFACE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wno-unused-parameter
    # GCC 12 reports a false dangling pointer inside juce_ListenerList.h.
    -Wno-dangling-pointer)
