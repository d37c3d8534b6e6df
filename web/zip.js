// Reading the entries of a ZIP archive with nothing but the browser: the
// archive's table of contents (the central directory, at its end) is
// parsed here, and each entry's bytes are read from the file on demand,
// stored ones as they are and deflated ones through the browser's own
// DecompressionStream("deflate-raw").
//
// Nothing an archive says is taken on trust. Every offset and size is
// checked against the file and against the other entries (an entry whose
// data runs into another's, as in a zip bomb, is not read), no entry is
// inflated past the size its header gives nor past entryLimit, and the
// CRC-32 of every entry read is checked. What cannot be read fails with a
// ZipError whose message says why in plain words.

// The largest entry read: far more than any tape, disk or snapshot.
export const entryLimit = 16 << 20;

// The most the table of contents may take (some 100,000 entries): a larger
// one is not read.
const tableLimit = 16 << 20;

const localHeaderSignature = 0x04034B50;
const centralHeaderSignature = 0x02014B50;
const endRecordSignature = 0x06054B50;
const localHeaderSize = 30;
const centralHeaderSize = 46;
const endRecordSize = 22;
const longestComment = 0xFFFF;

// A field that says "the value is in the ZIP64 extra field".
const zip64Field16 = 0xFFFF;
const zip64Field32 = 0xFFFFFFFF;

const flagEncrypted = 0x0001;
const flagUtf8Name = 0x0800;
const methodStored = 0;
const methodDeflated = 8;

// The methods an archiver may have used instead, by the names people know
// them by.
const methodNames = new Map([
  [1, 'Shrink'], [6, 'Implode'], [9, 'Deflate64'], [12, 'bzip2'], [14, 'LZMA'],
  [93, 'Zstandard'], [95, 'XZ'], [98, 'PPMd'],
]);

export class ZipError extends Error {}

function readUint16(bytes, at) {
  return bytes[at] | (bytes[at + 1] << 8);
}

function readUint32(bytes, at) {
  return (readUint16(bytes, at) | (readUint16(bytes, at + 2) << 16)) >>> 0;
}

// A local file header, or the end record of an empty archive. (A file of
// fewer than four bytes reads as zeros past its end, which neither is.)
export function isZip(bytes) {
  const signature = readUint32(bytes, 0);
  return signature === localHeaderSignature || signature === endRecordSignature;
}

const crcTable = Uint32Array.from({ length: 256 }, (_, byte) => {
  let crc = byte;
  for (let bit = 0; bit < 8; ++bit) crc = crc & 1 ? 0xEDB88320 ^ (crc >>> 1) : crc >>> 1;
  return crc;
});

// The CRC-32 that ZIP (and PNG) use.
export function crc32(bytes) {
  let crc = 0xFFFFFFFF;
  for (let at = 0; at < bytes.length; ++at) crc = crcTable[(crc ^ bytes[at]) & 0xFF] ^ (crc >>> 8);
  return (crc ^ 0xFFFFFFFF) >>> 0;
}

async function bytesOf(file, start, end) {
  return new Uint8Array(await file.slice(start, end).arrayBuffer());
}

// The letters of the IBM PC's code page 437 from 0x80 up: the names of an
// archive made by an archiver that does not mark them as UTF-8.
const codePage437 =
  'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀' +
  'αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0';
const strictUtf8 = new TextDecoder('utf-8', { fatal: true });

// An entry's name: UTF-8 when marked so, or when it is valid UTF-8 (as the
// names of archivers on Unix are, unmarked); otherwise code page 437.
function entryName(bytes, flags) {
  if (flags & flagUtf8Name) return new TextDecoder().decode(bytes);
  try {
    return strictUtf8.decode(bytes);
  } catch {
    return Array.from(bytes, (byte) => (byte < 0x80 ? String.fromCharCode(byte) : codePage437[byte - 0x80])).join('');
  }
}

const damagedTable = 'its table of contents is damaged, or the file is cut short';

function endRecordAt(tail, at, tailStart) {
  return {
    at: tailStart + at,
    disk: readUint16(tail, at + 4),
    tableDisk: readUint16(tail, at + 6),
    count: readUint16(tail, at + 10),
    tableSize: readUint32(tail, at + 12),
    tableStart: readUint32(tail, at + 16),
  };
}

// The end record: the last one in the file whose comment ends where the
// file does; failing that, the last one whose comment fits in the file (an
// archive with bytes after it, as a transfer that pads files leaves it).
// So an end record's signature inside the comment is not taken for it.
async function readEndRecord(file) {
  const tailStart = Math.max(0, file.size - endRecordSize - longestComment);
  const tail = await bytesOf(file, tailStart, file.size);
  let fitting = null;
  for (let at = tail.length - endRecordSize; at >= 0; --at) {
    if (readUint32(tail, at) !== endRecordSignature) continue;
    const commentEnd = at + endRecordSize + readUint16(tail, at + 20);
    if (commentEnd > tail.length) continue; // its comment would run past the file's end
    if (commentEnd === tail.length) return endRecordAt(tail, at, tailStart);
    fitting ??= at;
  }
  if (fitting === null) throw new ZipError(damagedTable);
  return endRecordAt(tail, fitting, tailStart);
}

// The entry of the table of contents at `at` of `table`, or why it cannot
// be read: the entry's number and the count of them name the place.
function tableEntry(table, at, number, count) {
  if (at + centralHeaderSize > table.length)
    return { damage: `its table of contents ends before entry ${number} of the ${count} it says it holds` };
  if (readUint32(table, at) !== centralHeaderSignature)
    return { damage: `its table of contents is damaged at entry ${number}` };
  const nameLength = readUint16(table, at + 28);
  const next = at + centralHeaderSize + nameLength + readUint16(table, at + 30) + readUint16(table, at + 32);
  if (next > table.length) return { damage: `entry ${number} of its table of contents runs past the table's end` };
  const flags = readUint16(table, at + 8);
  return {
    next,
    entry: {
      name: entryName(table.subarray(at + centralHeaderSize, at + centralHeaderSize + nameLength), flags),
      flags,
      method: readUint16(table, at + 10),
      crc: readUint32(table, at + 16),
      compressedSize: readUint32(table, at + 20),
      size: readUint32(table, at + 24),
      offset: readUint32(table, at + 42),
    },
  };
}

// Reads the table of contents of the ZIP archive `file` (a Blob): its
// entries in archive order, each {name, flags, method, crc, compressedSize,
// size, offset} as the table gives them, and where the entry's room in the
// file ends (at the next entry's start, or the table's); and `damage`, why
// the table cannot be read further, or null. A damaged table still gives
// the entries before the damage, and one that runs into the end record the
// entries that fit before it. What cannot be read at all fails with a
// ZipError.
export async function readArchive(file) {
  const end = await readEndRecord(file);
  if (end.disk !== 0 || end.tableDisk !== 0)
    throw new ZipError('it is one part of an archive split into several files');
  if (end.count === zip64Field16 || end.tableSize === zip64Field32 || end.tableStart === zip64Field32)
    throw new ZipError('its table of contents is in ZIP64 form, which the page does not read');
  const runsIntoEnd = end.tableStart + end.tableSize > end.at;
  const tableEnd = Math.min(end.tableStart + end.tableSize, end.at);
  if (tableEnd - end.tableStart > tableLimit)
    throw new ZipError(`its table of contents is larger than the page reads (${tableLimit >> 20} MiB)`);

  const table = await bytesOf(file, end.tableStart, tableEnd);
  const entries = [];
  let damage = runsIntoEnd ? 'its table of contents runs into its end record' : null;
  for (let at = 0, index = 0; index < end.count; ++index) {
    const read = tableEntry(table, at, index + 1, end.count);
    if (!read.entry) {
      damage ??= read.damage;
      break;
    }
    entries.push(read.entry);
    at = read.next;
  }

  // Each entry may use the file up to the start of the next one; two
  // entries that start at the same place share their data (and neither is
  // read).
  const byOffset = [...entries].sort((a, b) => a.offset - b.offset);
  byOffset.forEach((entry, index) => {
    const following = byOffset[index + 1];
    entry.roomEnd = following ? following.offset : end.tableStart;
    entry.shared = following?.offset === entry.offset || byOffset[index - 1]?.offset === entry.offset;
  });
  return { entries, damage };
}

// Inflates `blob` into exactly `size` bytes: null if the data is not
// deflate data or inflates to more or fewer bytes. Stops reading as soon
// as the output would exceed `size`.
async function inflate(blob, size) {
  const reader = blob.stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
  const output = new Uint8Array(size);
  let length = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (length + value.length > size) {
        reader.cancel().catch(() => {});
        return null;
      }
      output.set(value, length);
      length += value.length;
    }
  } catch {
    return null;
  }
  return length === size ? output : null;
}

function methodName(method) {
  const name = methodNames.get(method);
  return name ? `${name} (method ${method})` : `method ${method}`;
}

// Reads the bytes of `entry` (one of readArchive's) from `file`, or fails
// with a ZipError saying why it cannot be read.
export async function readEntry(file, entry) {
  if (entry.flags & flagEncrypted) throw new ZipError('it is encrypted, and the page does not decrypt');
  if (entry.method !== methodStored && entry.method !== methodDeflated) {
    throw new ZipError(`it is compressed with ${methodName(entry.method)}; the page reads only stored and ` +
                       'deflated entries');
  }
  if (entry.size === zip64Field32 || entry.compressedSize === zip64Field32 || entry.offset === zip64Field32)
    throw new ZipError('its size or place is given only in ZIP64 form, which the page does not read');
  if (entry.size > entryLimit)
    throw new ZipError(`it is larger than ${entryLimit >> 20} MiB uncompressed, more than any tape, disk or snapshot`);
  if (entry.shared) throw new ZipError('its data is shared with another entry, so the archive is damaged');

  const header = await bytesOf(file, entry.offset, entry.offset + localHeaderSize);
  if (header.length < localHeaderSize || readUint32(header, 0) !== localHeaderSignature)
    throw new ZipError('it is not where the table of contents says, so the archive is damaged');
  const dataStart = entry.offset + localHeaderSize + readUint16(header, 26) + readUint16(header, 28);
  const dataEnd = dataStart + entry.compressedSize;
  if (dataEnd > entry.roomEnd)
    throw new ZipError('its data runs into the next entry, so the archive is damaged');

  const data = file.slice(dataStart, dataEnd);
  let bytes;
  if (entry.method === methodStored)
    bytes = entry.compressedSize === entry.size ? new Uint8Array(await data.arrayBuffer()) : null;
  else
    bytes = await inflate(data, entry.size);
  if (!bytes) throw new ZipError('its compressed data is damaged');
  if (crc32(bytes) !== entry.crc) throw new ZipError('its CRC-32 check fails, so its data is damaged');
  return bytes;
}
