// Filled in by the message area work.
