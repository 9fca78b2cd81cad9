#pragma once
// The game's hook into the core start-up, which looks this class up by name and creates one: its
// constructor makes the game's logging settings.
class UnversionedClass {
public:
    UnversionedClass();
};
