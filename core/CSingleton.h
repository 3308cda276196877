#pragma once

// Base of the engine's managers. Each manager is created once by the
// singleton registry, reachable through its own global pointer, and
// deleted through this virtual destructor.
class CSingleton {
public:
    virtual ~CSingleton() = default;

    // Called once, right after construction. A false result ends the
    // program (the manager shows its own message where it has one).
    virtual bool Init()
    {
        m_initialised = true;
        return true;
    }

    bool IsInitialised() const { return m_initialised; }

protected:
    bool m_initialised = false;
};
