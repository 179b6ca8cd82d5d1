#pragma once

namespace yev::test
{
/** Puts the built image archive where the program looks for it (the shared
    product folder of the process's temporary home) and makes the process's
    archive holder open it now, so that every editor of the run sees the
    real images, even one made after the environment points elsewhere. Ends
    the run when the archive cannot be installed. */
void installBuiltImageArchive();
} // namespace yev::test
