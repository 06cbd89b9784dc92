// A small static file server for the web build, on 127.0.0.1 and a port the system picks.
//
//   const server = await serve({ root: 'build/web' });
//   server.url            // "http://127.0.0.1:PORT/"
//   server.missing.add('/assets-levels.data')   // that path now answers 404, as if the file were gone
//   server.requests       // every request served: { path, status, bytes } (304 when the browser's copy
//                         // is current)
//   await server.close();
//
// Run as a program it serves a folder until interrupted: node tests/web/lib/server.mjs build/web [--port N]
import { createServer } from 'node:http';
import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

export const mimeTypes = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.json': 'application/json; charset=utf-8',
    '.webmanifest': 'application/manifest+json; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.png': 'image/png',
    '.jpg': 'image/jpeg',
    '.svg': 'image/svg+xml',
    '.ico': 'image/x-icon',
    '.mp3': 'audio/mpeg',
    '.ttf': 'font/ttf',
    '.txt': 'text/plain; charset=utf-8',
};

// Data packages and their loaders carry a hash of their contents in their names: a browser may keep them.
const hashedName = /^\/(?:data-)?[a-z]+-[0-9a-f]{12}\.(?:data|js)$/;

export function mimeTypeOf(path) {
    return mimeTypes[extname(path).toLowerCase()] ?? 'application/octet-stream';
}

// The file a request path names under root, or null when the path leaves root or is malformed.
export function fileFor(root, urlPath) {
    let path;
    try {
        path = decodeURIComponent(urlPath.split('?')[0].split('#')[0]);
    } catch {
        return null;
    }
    if (path.includes('\0') || !path.startsWith('/')) return null;
    if (path.endsWith('/')) path += 'index.html';
    const absoluteRoot = resolve(root);
    const file = normalize(join(absoluteRoot, path));
    if (file !== absoluteRoot && !file.startsWith(absoluteRoot + sep)) return null;
    return file;
}

export async function serve({ root, port = 0, host = '127.0.0.1' } = {}) {
    const missing = new Set();
    const requests = [];
    const server = createServer(async (req, res) => {
        const urlPath = (req.url ?? '/').split('?')[0];
        const record = { path: urlPath, status: 0, bytes: 0 };
        requests.push(record);
        const reply = (status, text) => {
            record.status = status;
            res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-store' });
            res.end(text);
        };
        if (req.method !== 'GET' && req.method !== 'HEAD') return reply(405, 'method not allowed\n');
        const file = fileFor(root, urlPath);
        if (!file) return reply(400, 'bad path\n');
        if (missing.has(urlPath)) return reply(404, 'not found\n');
        let info;
        try {
            info = await stat(file);
        } catch {
            return reply(404, 'not found\n');
        }
        if (!info.isFile()) return reply(404, 'not found\n');
        const since = Date.parse(req.headers['if-modified-since'] ?? '');
        if (!Number.isNaN(since) && Math.floor(info.mtimeMs / 1000) * 1000 <= since) {
            record.status = 304;
            res.writeHead(304, { 'Last-Modified': info.mtime.toUTCString(), 'Cache-Control': 'no-cache' });
            return res.end();
        }
        record.status = 200;
        record.bytes = req.method === 'HEAD' ? 0 : info.size;
        res.writeHead(200, {
            'Content-Type': mimeTypeOf(file),
            'Content-Length': info.size,
            'Last-Modified': info.mtime.toUTCString(),
            'Cache-Control': hashedName.test(urlPath) ? 'public, max-age=31536000, immutable' : 'no-cache',
        });
        if (req.method === 'HEAD') return res.end();
        createReadStream(file).on('error', () => res.destroy()).pipe(res);
    });
    await new Promise((ok, fail) => {
        server.once('error', fail);
        server.listen(port, host, ok);
    });
    const address = server.address();
    return {
        url: `http://${host}:${address.port}/`,
        port: address.port,
        missing,
        requests,
        close: () =>
            new Promise((ok) => {
                server.closeAllConnections?.();
                server.close(() => ok());
            }),
    };
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? '').href) {
    const args = process.argv.slice(2);
    const portAt = args.indexOf('--port');
    const port = portAt >= 0 ? Number(args[portAt + 1]) : 0;
    const root = args.find((a, i) => !a.startsWith('--') && i !== portAt + 1) ?? 'build/web';
    const server = await serve({ root, port });
    console.log(server.url);
    const stop = () => server.close().then(() => process.exit(0));
    process.on('SIGINT', stop);
    process.on('SIGTERM', stop);
}
