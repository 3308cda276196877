/*
 * Index buffer over the shared in-memory storage; keeps only the index format.
 */
#include "platform/d3d9/D3D9IndexBuffer.h"

D3D9IndexBuffer::D3D9IndexBuffer(D3D9Device* device, UINT length, DWORD /*usage*/, D3DFORMAT format, D3DPOOL pool)
    : D3D9MemoryBuffer(device, length, pool),
      format_(format)
{
}
