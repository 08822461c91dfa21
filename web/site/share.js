// Share links: the document lives in the URL fragment. `#z1=` holds the base64url (no padding)
// of its UTF-8 bytes compressed with raw deflate; the older `#src=` holds the bytes uncompressed.
const COMPRESSED = '#z1=';
const PLAIN = '#src=';

// Chromium refuses to open a URL longer than 2 MiB; a link must stay under it whole.
export const MAX_LINK_LENGTH = 2 * 1024 * 1024;

function toBase64Url(bytes) {
  if (typeof bytes.toBase64 === 'function') return bytes.toBase64({ alphabet: 'base64url', omitPadding: true });
  let binary = '';
  for (let start = 0; start < bytes.length; start += 0x8000) {
    binary += String.fromCharCode(...bytes.subarray(start, start + 0x8000));
  }
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(text, { alphabet: 'base64url' });
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(binary, (character) => character.charCodeAt(0));
}

async function transform(bytes, stream) {
  return new Uint8Array(await new Response(new Blob([bytes]).stream().pipeThrough(stream)).arrayBuffer());
}

// A byte order mark is part of the document: decoding keeps it.
const decodeUtf8 = (bytes) => new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(bytes);

export async function encodeShareFragment(text) {
  const compressed = await transform(new TextEncoder().encode(text), new CompressionStream('deflate-raw'));
  return COMPRESSED + toBase64Url(compressed);
}

// The fragment of the old, uncompressed form (still opened, no longer made by Share).
export function encodePlainShareFragment(text) {
  return PLAIN + toBase64Url(new TextEncoder().encode(text));
}

export function isShareFragment(fragment) {
  return fragment.startsWith(COMPRESSED) || fragment.startsWith(PLAIN);
}

// The document in a fragment; null when the fragment holds none; throws when it is damaged.
export async function decodeShareFragment(fragment) {
  if (fragment.startsWith(PLAIN)) return decodeUtf8(fromBase64Url(fragment.slice(PLAIN.length)));
  if (!fragment.startsWith(COMPRESSED)) return null;
  const compressed = fromBase64Url(fragment.slice(COMPRESSED.length));
  return decodeUtf8(await transform(compressed, new DecompressionStream('deflate-raw')));
}
