// This file implements the byte streams of the class library: TStream, THandleStream,
// TFileStream, TMemoryStream and TStringStream.
#include "Streams.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Exceptions.h"

// Moves bytes to and from files, memory blocks and strings through one interface. The base class
// builds position, size, all-or-nothing transfers and copying on the virtual Read, Write and Seek,
// so a new kind of stream needs little more than those three. File streams pass each call on to
// the OS port and rely on the handle's own position, while the memory and string streams keep
// theirs in a field. Their Seek accepts any position, and the next Read or Write deals with one
// that lies outside the content. Loading and saving a memory stream go through ReadBuffer and
// WriteBuffer, so a short transfer raises an exception.
VELBOR_IMPLEMENT_ABSTRACT_CLASS(TStream)
VELBOR_IMPLEMENT_ABSTRACT_CLASS(THandleStream)
VELBOR_IMPLEMENT_ABSTRACT_CLASS(TFileStream)
VELBOR_IMPLEMENT_CLASS(TMemoryStream)
VELBOR_IMPLEMENT_CLASS(TStringStream)

namespace {

// The position a Seek asks for, from the current position and size.
std::int64_t SeekTarget(std::int64_t Offset, TSeekOrigin Origin, std::int64_t Position, std::int64_t Size) {
  // The result is not checked against the size: it may be negative or past the end. An Origin
  // outside the enumeration counts as soBeginning.
  switch (Origin) {
    case soCurrent:
      return Position + Offset;
    case soEnd:
      return Size + Offset;
    case soBeginning:
      break;
  }
  return Offset;
}

OsPort::SeekOrigin PortOrigin(TSeekOrigin Origin) {
  switch (Origin) {
    case soCurrent:
      return OsPort::SeekOrigin::Current;
    case soEnd:
      return OsPort::SeekOrigin::End;
    case soBeginning:
      break;
  }
  return OsPort::SeekOrigin::Begin;
}

String WithReason(String Message, const String& Reason) {
  // Without a reason the message stays as it is, with no stray ". " at its end.
  if (!Reason.empty()) Message += ". " + Reason;
  return Message;
}

}  // namespace

// ---- TStream -------------------------------------------------------------------------------

std::int64_t TStream::Position() { return Seek(0, soCurrent); }

void TStream::SetPosition(std::int64_t Value) { Seek(Value, soBeginning); }

// Measures by seeking to the end and back, so the position really moves for a moment. Streams that
// know their size override this.
std::int64_t TStream::Size() {
  std::int64_t Pos = Seek(0, soCurrent);
  std::int64_t Result = Seek(0, soEnd);
  Seek(Pos, soBeginning);
  return Result;
}

void TStream::SetSize(std::int64_t) { throw EStreamError("Ce flux ne peut pas changer de taille"); }

void TStream::ReadBuffer(void* Buffer, std::int64_t Count) {
  // Makes a single call to Read and takes any shortfall, or the -1 of a failed device, as an
  // error. Bytes read before the exception stay consumed.
  if (Count > 0 && Read(Buffer, Count) != Count) throw EReadError("Erreur de lecture du flux");
}

void TStream::WriteBuffer(const void* Buffer, std::int64_t Count) {
  if (Count > 0 && Write(Buffer, Count) != Count) throw EWriteError("Erreur d'écriture du flux"_a);
}

std::int64_t TStream::CopyFrom(TStream* Source, std::int64_t Count) {
  if (Count == 0) {
    // Size() puts the position back where it found it, so the copy below starts at byte 0. An
    // empty Source leaves Count at 0 and nothing is copied.
    Source->SetPosition(0);
    Count = Source->Size();
  }
  const std::int64_t Result = Count;
  constexpr std::int64_t kChunk = 0xF000;
  // The buffer is never larger than the copy needs. 100000 bytes go as 61440 and then 38560.
  std::vector<char> Buffer(std::size_t(std::min(Count, kChunk)));
  while (Count > 0) {
    std::int64_t N = std::min(Count, kChunk);
    Source->ReadBuffer(Buffer.data(), N);
    WriteBuffer(Buffer.data(), N);
    Count -= N;
  }
  return Result;
}

// ---- THandleStream / TFileStream -----------------------------------------------------------

void THandleStream::SetSize(std::int64_t NewSize) {
  std::int64_t Pos = Position();
  // TruncateFile receives no size, only the handle, so the position has to be at the new end
  // before the call.
  if (Seek(NewSize, soBeginning) != NewSize || !OsPort::TruncateFile(FHandle))
    throw EStreamError(WithReason("Impossible de changer la taille du fichier", OsPort::LastErrorMessage()));
  // Puts the position back, limited to the new size: position 100 in a file cut to 40 becomes 40.
  Seek(std::min(Pos, NewSize), soBeginning);
}

std::int64_t THandleStream::Read(void* Buffer, std::int64_t Count) {
  return OsPort::ReadFile(FHandle, Buffer, Count);
}

std::int64_t THandleStream::Write(const void* Buffer, std::int64_t Count) {
  return OsPort::WriteFile(FHandle, Buffer, Count);
}

std::int64_t THandleStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  return OsPort::SeekFile(FHandle, Offset, PortOrigin(Origin));
}

TFileStream::TFileStream(const String& FileName, unsigned Mode) : FFileName(FileName) {
  // fmCreate is several bits, so all of them must be set; the comparison ignores share bits ored
  // in below them.
  if ((Mode & fmCreate) == fmCreate) {
    FHandle = OsPort::CreateFile(FileName, Mode & 0xF0);  // the share bits
    if (FHandle == OsPort::InvalidHandle)
      throw EFCreateError(WithReason("Impossible de créer le fichier "_a + FileName, OsPort::LastErrorMessage()));
  } else {
    FHandle = OsPort::OpenFile(FileName, Mode);
    if (FHandle == OsPort::InvalidHandle)
      throw EFOpenError(WithReason("Impossible d'ouvrir le fichier " + FileName, OsPort::LastErrorMessage()));
  }
}

TFileStream::~TFileStream() {
  // The handle is this class's to close, unlike the one THandleStream is given by its caller.
  if (FHandle != OsPort::InvalidHandle) OsPort::CloseFile(FHandle);
}

// ---- TMemoryStream -------------------------------------------------------------------------

TMemoryStream::~TMemoryStream() { Clear(); }

void* TMemoryStream::Realloc(std::int64_t& NewCapacity) {
  constexpr std::int64_t kMemoryDelta = 0x2000;
  // A block that grows takes half as much again as it held: a stream written piece by piece then
  // copies its content a bounded number of times in all, not once per 8 KiB.
  if (NewCapacity > FCapacity && FCapacity > 0) NewCapacity = std::max(NewCapacity, FCapacity + FCapacity / 2);
  // A request equal to FSize is left exact, which allows a block to be trimmed to its content;
  // others round up to a multiple of 8192. With 8192 bytes held and 8193 wanted, growth by half
  // gives 12288 and rounding 16384. The mask works only because kMemoryDelta is a power of two.
  if (NewCapacity > 0 && NewCapacity != FSize)
    NewCapacity = (NewCapacity + (kMemoryDelta - 1)) & ~(kMemoryDelta - 1);
  if (NewCapacity == FCapacity) return FMemory;
  if (NewCapacity == 0) {
    std::free(FMemory);
    return nullptr;
  }
  // With a null FMemory this allocates a first block. When it fails the old block stays valid, and
  // the exception leaves SetCapacity before either field changes, so the stream keeps its content.
  void* Block = std::realloc(FMemory, std::size_t(NewCapacity));
  if (!Block) throw EStreamError("Mémoire insuffisante lors de l'extension du flux mémoire"_a);
  return Block;
}

void TMemoryStream::SetCapacity(std::int64_t NewCapacity) {
  // Realloc may raise NewCapacity through the reference, so the capacity can be stored only after
  // this call.
  FMemory = Realloc(NewCapacity);
  FCapacity = NewCapacity;
}

void TMemoryStream::SetSize(std::int64_t NewSize) {
  if (NewSize < 0) NewSize = 0;
  std::int64_t OldPosition = FPosition;
  // Runs before FSize changes, because Realloc compares the request with the old size, and a
  // failure must leave the size matching the block.
  SetCapacity(NewSize);
  FSize = NewSize;
  if (OldPosition > NewSize) FPosition = NewSize;
}

void TMemoryStream::Clear() {
  // Leaves FMemory null and the capacity 0, so a second Clear frees nothing. A descendant's
  // destructor can therefore call it before the base destructor does.
  SetCapacity(0);
  FSize = 0;
  FPosition = 0;
}

std::int64_t TMemoryStream::Read(void* Buffer, std::int64_t Count) {
  if (FPosition < 0 || Count <= 0) return 0;
  // Past the end this is negative, and the read returns 0.
  std::int64_t N = std::min(Count, FSize - FPosition);
  if (N <= 0) return 0;
  std::memcpy(Buffer, static_cast<char*>(FMemory) + FPosition, std::size_t(N));
  FPosition += N;
  return N;
}

std::int64_t TMemoryStream::Write(const void* Buffer, std::int64_t Count) {
  if (FPosition < 0 || Count <= 0) return 0;
  std::int64_t End = FPosition + Count;
  if (End > FSize) {
    if (End > FCapacity) SetCapacity(End);
    // A write past the end leaves a gap of zero bytes.
    if (FPosition > FSize) std::memset(static_cast<char*>(FMemory) + FSize, 0, std::size_t(FPosition - FSize));
    // Set only after the growth and the gap filling, which both need the old size. With size 3 and
    // position 5, writing 2 bytes clears bytes 3 and 4 and makes the size 7.
    FSize = End;
  }
  std::memcpy(static_cast<char*>(FMemory) + FPosition, Buffer, std::size_t(Count));
  FPosition = End;
  return Count;
}

std::int64_t TMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  FPosition = SeekTarget(Offset, Origin, FPosition, FSize);
  return FPosition;
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
  Stream->SetPosition(0);
  std::int64_t Count = Stream->Size();
  SetSize(Count);
  // Reads straight into the block, so this stream's own position does not advance; SetSize has
  // only limited it to the new size.
  if (Count != 0) Stream->ReadBuffer(FMemory, Count);
}

void TMemoryStream::LoadFromFile(const String& FileName) {
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&Stream);
}

void TMemoryStream::SaveToStream(TStream* Stream) {
  // Ignores FPosition and writes from the start of the block, at whatever position Stream has.
  if (FSize != 0) Stream->WriteBuffer(FMemory, FSize);
}

void TMemoryStream::SaveToFile(const String& FileName) {
  // Creating truncates an existing file, so no tail of longer old content remains.
  TFileStream Stream(FileName, fmCreate);
  SaveToStream(&Stream);
}

// ---- TStringStream -------------------------------------------------------------------------

void TStringStream::SetSize(std::int64_t NewSize) {
  FDataString.resize(std::size_t(std::max<std::int64_t>(NewSize, 0)));
  if (FPosition > NewSize) FPosition = std::max<std::int64_t>(NewSize, 0);
}

std::int64_t TStringStream::Read(void* Buffer, std::int64_t Count) {
  if (FPosition < 0 || Count <= 0) return 0;
  std::int64_t N = std::min(Count, Size() - FPosition);
  if (N <= 0) return 0;
  std::memcpy(Buffer, FDataString.data() + FPosition, std::size_t(N));
  FPosition += N;
  return N;
}

std::int64_t TStringStream::Write(const void* Buffer, std::int64_t Count) {
  if (FPosition < 0 || Count <= 0) return 0;
  std::int64_t End = FPosition + Count;
  // The zero fill also covers any gap between the old end and the position.
  if (End > Size()) FDataString.resize(std::size_t(End), '\0');
  std::memcpy(FDataString.data() + FPosition, Buffer, std::size_t(Count));
  FPosition = End;
  return Count;
}

std::int64_t TStringStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  FPosition = SeekTarget(Offset, Origin, FPosition, Size());
  return FPosition;
}

String TStringStream::ReadString(std::int64_t Count) {
  std::int64_t N = std::min(Count, Size() - FPosition);
  if (FPosition < 0 || N <= 0) return String();
  String Result = FDataString.substr(std::size_t(FPosition), std::size_t(N));
  FPosition += N;
  return Result;
}

// Writes the bytes alone, with no length or terminator, over whatever lies at the position.
void TStringStream::WriteString(const String& AString) { Write(AString.data(), std::int64_t(AString.size())); }
