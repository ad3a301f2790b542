#pragma once
// A port on 127.0.0.1 that refuses every connect for as long as this object lives: bound, and never
// listened on. A program a test starts without a device of its own looks for one there and finds
// none. As the port stays bound, no other process on the machine can take it and listen there
// meanwhile, as one could take a port that was only found free and let go.

class CRefusingPort
{
public:
    CRefusingPort();
    ~CRefusingPort();
    CRefusingPort(const CRefusingPort&) = delete;
    CRefusingPort& operator=(const CRefusingPort&) = delete;

    // 0 when no port could be had.
    int Port() const { return m_nPort; }

private:
    int m_nFd = -1;
    int m_nPort = 0;
};
