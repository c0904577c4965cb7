// Filled in by the compile work.
