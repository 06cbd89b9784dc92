// The game's save as the browser keeps it: the SQLite file (and its journal, if any) that the page's
// file system wrote into IndexedDB, read back from there and opened with Python's sqlite3.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';

// Every file kept in the page's IndexedDB file systems: [{ db, path, bytes: Buffer }].
export async function storedFiles(page) {
    const files = await page.evaluate(async () => {
        const names = (await indexedDB.databases()).map((d) => d.name);
        const out = [];
        for (const name of names) {
            const db = await new Promise((ok, fail) => {
                const request = indexedDB.open(name);
                request.onsuccess = () => ok(request.result);
                request.onerror = () => fail(request.error);
            });
            for (const store of db.objectStoreNames) {
                const entries = await new Promise((ok, fail) => {
                    const request = db.transaction(store, 'readonly').objectStore(store).openCursor();
                    const found = [];
                    request.onsuccess = () => {
                        const cursor = request.result;
                        if (!cursor) return ok(found);
                        const value = cursor.value;
                        if (value && value.contents instanceof Uint8Array) {
                            let binary = '';
                            for (let i = 0; i < value.contents.length; i += 0x8000)
                                binary += String.fromCharCode(...value.contents.subarray(i, i + 0x8000));
                            found.push({ db: name, path: String(cursor.key), data: btoa(binary) });
                        }
                        cursor.continue();
                    };
                    request.onerror = () => fail(request.error);
                });
                out.push(...entries);
            }
            db.close();
        }
        return out;
    });
    return files.map((f) => ({ db: f.db, path: f.path, bytes: Buffer.from(f.data, 'base64') }));
}

const sqliteMagic = Buffer.from('SQLite format 3\0');

// The key-value store of the save: { KEY: { kind, value } } (kind 0 int, 1 bool, 2 float, 3 string), or
// null when the browser keeps no save.
export async function readSave(page) {
    const files = await storedFiles(page);
    const main = files.find((f) => f.bytes.subarray(0, 16).equals(sqliteMagic));
    if (!main) return null;
    const dir = mkdtempSync(join(tmpdir(), 'ink-web-save-'));
    try {
        // The database with whatever journal or write-ahead log lies beside it.
        for (const f of files)
            if (f.path === main.path || f.path.startsWith(`${main.path}-`)) writeFileSync(join(dir, basename(f.path)), f.bytes);
        const result = spawnSync(
            'python3',
            [
                '-c',
                'import json, sqlite3, sys\n' +
                    'db = sqlite3.connect(sys.argv[1])\n' +
                    'print(json.dumps({k: [kind, v] for k, kind, v in db.execute("SELECT key, kind, value FROM store")}))',
                join(dir, basename(main.path)),
            ],
            { encoding: 'utf8' },
        );
        if (result.status !== 0) throw new Error(`cannot read the save ${main.path}: ${result.stderr}`);
        const rows = JSON.parse(result.stdout);
        return Object.fromEntries(Object.entries(rows).map(([k, [kind, value]]) => [k, { kind, value }]));
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
}

// Whether a stored entry holds what a "store KEY=VALUE" trace line wrote.
export function holds(entry, traced) {
    if (!entry) return false;
    switch (entry.kind) {
        case 0:
            return String(entry.value) === traced;
        case 1:
            return (entry.value ? 'true' : 'false') === traced;
        case 2:
            return Math.abs(Number(entry.value) - Number(traced)) <= 1e-6 * Math.max(1, Math.abs(Number(traced)));
        default:
            return String(entry.value) === traced;
    }
}
